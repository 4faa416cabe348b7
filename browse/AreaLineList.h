#pragma once
// The area list's list box: lines "NAME\tCOUNT" (CP437 names decoded),
// sorted without regard to case over the whole line, tabs expanded at the
// area window's tab stops.
#include <QListWidget>
#include <string_view>

class AreaLineList : public QListWidget {
    Q_OBJECT
public:
    explicit AreaLineList(QWidget* parent = nullptr);

    // Adds the line "%s\t%d" in its sorted place. `areaName` is the packet's bytes.
    void AddAreaLine(std::string_view areaName, int count);
    // Removes the first line that begins with the area's name (compared
    // without regard to case); false when there is none.
    bool RemoveAreaLine(std::string_view areaName);
    // The area name of the selected line (the text before its first tab, as
    // the packet's bytes); empty when no line is selected.
    std::string SelectedAreaName() const;
};
