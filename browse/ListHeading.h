#pragma once
// The column headings above a list of tabbed lines: a header view whose
// sections start where the list's columns start, so that each heading
// stands over its column whatever the fonts. A section starts at the left
// end of a line's text or at one of the list's tab stops.
#include <QHeaderView>
#include <QList>
#include <QStringList>
#include <vector>

class QAbstractItemView;
class QStandardItemModel;

class ListHeading : public QHeaderView {
    Q_OBJECT
public:
    // A section's start: kTextStart, or an index into the list's tab stops.
    static constexpr int kTextStart = -1;
    struct Section {
        QString label;
        int start = kTextStart;
    };

    // The band above the list that holds the heading, inside its bevel.
    static constexpr int kBandHeight = 30;

    explicit ListHeading(QList<Section> sections, QWidget* parent);

    // The height of the band: kBandHeight, or more when the heading's font
    // needs it.
    int BandHeight() const;
    // Places the heading inside the band of a window `windowWidth` wide.
    void PlaceInBand(int windowWidth);

    // Sizes the sections to the columns of `list`, whose lines are drawn
    // with the tab stops `stops` (pixels from the left end of a line's
    // text, which lies `textMargin` pixels inside the list's viewport). Call
    // whenever the heading or the list moves.
    void AlignTo(const QAbstractItemView& list, const QList<qreal>& stops, int textMargin);
    // What each column of the list (field n, from stop n - 1) needs to show
    // its heading whole: a section's width for its label and sort arrow.
    std::vector<qreal> ColumnMinimums() const;
    // Where section `section` starts, in the coordinates of the heading's parent.
    int SectionStart(int section) const;

private:
    QList<Section> sections_;
    QStandardItemModel* labels_;
};
