#pragma once
// The two-pixel raised border of the browsing windows' grey bands: white
// along the left and top edges, dark grey along the right and bottom edges.
// Each line leaves out its end point, so the light and dark lines meet at the
// corners without overlapping.
class QPainter;

void DrawRaisedBevel(QPainter& painter, int x, int y, int w, int h);

// A grey band across a window `width` wide, `height` rows from `top`:
// outlined in black (the outline's right and bottom edges fall just outside
// the band) and raised just inside the outline.
void DrawBand(QPainter& painter, int top, int width, int height);
