#pragma once
// TagLinePart: the compose dialog's "Tag Line" group: the list of the tag
// line file (sorted, one chosen at set-up: at random or the default tag, as
// the settings say) and the Attach box that adds the signature block and the
// chosen tag line to the saved message. A reply edited again starts with its
// own signature state and tag line.
#include <QString>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;

class TagLinePart {
public:
    // Builds the list and the box inside `group`, laid out in a row.
    explicit TagLinePart(QGroupBox* group);

    // The entry of the tag list chosen at random: (count * r) / 32768 for a
    // value r from 0 to 32767; -1 when the list is empty.
    static int RandomTagIndex(int count, int r);

    QComboBox* Combo() const { return tagCombo_; }
    QCheckBox* Attach() const { return attachCheck_; }

    // Set-up: reads the tag line file and chooses its entry.
    void Load();
    // A reply edited again: its Attach state and tag line as it was saved,
    // which the set-up restores.
    void KeepEdited(bool signature, const QString& tagLine) { edited_.emplace(signature, tagLine); }
    // Set-up, after Load: Attach on, or the edited reply's own state.
    void StartAttach();
    // The chosen entry or the line typed into the box, trimmed; "" when none.
    QString SelectedTagLine() const;
    bool Attached() const;

private:
    void Choose();
    void Restore(bool signature, const QString& tagLine);

    QComboBox* tagCombo_;    // 314
    QCheckBox* attachCheck_; // 326
    std::optional<std::pair<bool, QString>> edited_;
};
