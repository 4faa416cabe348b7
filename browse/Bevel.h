#pragma once
// The two-pixel raised border of the browsing windows' grey bands: white
// along the left and top edges, dark grey along the right and bottom edges.
// Lines are drawn as the classic line calls draw them, each leaving out its
// end point, so the corners fall exactly as they always have.
class QPainter;

void DrawRaisedBevel(QPainter& painter, int x, int y, int w, int h);
