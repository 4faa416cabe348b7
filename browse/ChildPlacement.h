#pragma once
// The size a new MDI child frame gets when its window asks for none: three
// quarters of the client area.
class QMdiArea;
class QMdiSubWindow;
class QRect;
class QSize;
class QWidget;

QSize DefaultChildSize(const QMdiArea& client);

// `placement` made to lie inside the client area, caption and all: cut to
// the area's size, then moved back in from the right and bottom edges.
QRect InsideClient(const QMdiArea& client, const QRect& placement);

// Shows a new child where the client's own placement puts it, then moves it
// (and cuts it) inside the client area where that placement runs past an edge.
void ShowInsideClient(QMdiArea& client, QMdiSubWindow& frame);

// The MDI client `widget` stands in (itself, or one of its parents); null
// outside one.
QMdiArea* ClientOf(QWidget* widget);
