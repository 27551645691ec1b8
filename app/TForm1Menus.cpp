// The delayed capture that lets the user open another program's pull-down menu first.
#include "app/TForm1.h"

void TForm1::Button3Click() {}
void TForm1::Timer1Timer() {}
