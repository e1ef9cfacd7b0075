// Placeholder bodies until the settings, music and About handlers are written;
// each file of src/settings that implements a handler removes it here.
#include "app/form1.h"

namespace furba {
void TForm1::N4Click() {}
void TForm1::N3Click() {}
void TForm1::N24Click() {}
void TForm1::N21Click() {}
void TForm1::N19Click() {}
void TForm1::N20Click() {}
void TForm1::MP2Notify(NotifyResult) {}
void TForm1::N5Click() {}
}  // namespace furba
