// The main window's commands that open the information windows.
#include "app/TForm1.h"

void TForm1::cmdhelplClick() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
