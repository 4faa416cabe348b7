#pragma once
// The size a new MDI child frame gets when its window asks for none, as the
// classic MDI client gives its children: three quarters of the client area.
class QMdiArea;
class QSize;

QSize DefaultChildSize(const QMdiArea& client);
