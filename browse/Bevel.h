#pragma once
// The two-pixel raised border of the browsing windows' bands: the palette's
// Light along the left and top edges, its Dark along the right and bottom
// edges (white and grey in the default light palette). Each line leaves out its
// end point, so the light and dark lines meet at the corners without
// overlapping.
class QPainter;
class QPalette;

void DrawRaisedBevel(QPainter& painter, const QPalette& palette, int x, int y, int w, int h);

// A band across a window `width` wide, `height` rows from `top`, in the
// palette's Button colour: outlined in its Shadow (the outline's right and
// bottom edges fall just outside the band) and raised just inside the outline.
// Text on the band takes ButtonText.
void DrawBand(QPainter& painter, const QPalette& palette, int top, int width, int height);
