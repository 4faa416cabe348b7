#pragma once
// The MDI client of the main frame: parent of every browsing window, and the
// answer to the four arrangement commands. Cascade, Tile and Arrange Icons
// are live only while a child window exists; Tile Horizontal always.
// Without any child window (no packet open) it says what to do.
#include <QMdiArea>

#include "ui/CommandRouter.h"

class MdiClientWindow : public QMdiArea, public ui::Responder<MdiClientWindow> {
    Q_OBJECT
public:
    explicit MdiClientWindow(QWidget* parent = nullptr);

    static const ui::ResponseTable<MdiClientWindow>& Responses();

    void CmCascadeChildren();
    // Side by side, each the full height.
    void CmTileChildren();
    // One above the other, each the full width.
    void CmTileChildrenHorizontal();
    // The minimised children in a row along the bottom edge.
    void CmArrangeIcons();

    bool HasChildren() const;

    // What the empty client says.
    static QString EmptyHint();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Tile(Qt::Orientation orientation);
};
