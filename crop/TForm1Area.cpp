// Area mode of the main window: the frozen full-screen copy, the band, the cut.
#include "app/TForm1.h"
#include "crop/AreaSelection.h"

bool Dragging = false;
TRect SelRect;
QPoint DownPoint;
QPoint UpPoint;
TRect CropRect;

void TForm1::cmdareaClick() {}
void TForm1::ShowAreaMode() {}
void TForm1::ShowNormalMode() {}
void TForm1::OrderSelection() {}
void TForm1::Image3MouseDown(int, int) {}
void TForm1::Image3MouseMove(int, int) {}
void TForm1::Image3MouseUp(int, int) {}
