#pragma once
// The read window's drop-down list of areas: area names (CP437 decoded),
// each with its mark (a read-only area's), kept in alphabetical order of the
// names without regard to case. Entries are found by the beginning of their
// name (the first entry that starts so), and carry the packet's own bytes of
// the name, so a name of any length finds its area again.
#include <QComboBox>
#include <string>
#include <string_view>

class AreaSelector : public QComboBox {
    Q_OBJECT
public:
    explicit AreaSelector(QWidget* parent = nullptr);

    // Adds the name in its sorted place, `mark` (" (read-only)") shown
    // after it; no entry becomes selected.
    void AddArea(std::string_view name, const QString& mark = {});
    // Selects the first entry that begins with `name` (without regard to
    // case); without one the selection stays. The entry's index, or -1.
    int SelectArea(std::string_view name);
    // Deletes the first entry that begins with `name` (without regard to
    // case); deleting the selected entry leaves none selected.
    bool RemoveArea(std::string_view name);
    // The selected entry's name as the packet's bytes; empty when none is selected.
    std::string SelectedName() const;
    // The entry names as shown, top to bottom.
    QStringList Names() const;

    // The width that shows the widest entry whole.
    int WholeWidth() const;
    // The room the selected entry has: the field left of the arrow.
    QRect TextRoom() const;
    // The selected entry as the closed selector shows it: elided to TextRoom.
    QString ShownText() const;
    // The open list, as wide as its widest entry.
    void showPopup() override;

protected:
    // An entry wider than its room is elided, its full name the tool tip.
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int FindPrefix(std::string_view name) const;
};
