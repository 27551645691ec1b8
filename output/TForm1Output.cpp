// The main window's whole-image output commands.
#include "app/TForm1.h"

void TForm1::cmdjpegClick() {}
void TForm1::cmdbitmClick() {}
void TForm1::cmdpassClick() {}
void TForm1::cmdprintClick() {}
