// Placeholder bodies until the game's handlers are written; each file of
// src/game that implements a handler removes it from here.
#include "app/form1.h"

namespace furba {
void TForm1::N2Click() {}
bool TForm1::TryDictionaryWord() { return false; }
bool TForm1::AddPlayerWord() { return false; }
void TForm1::BitBtn1Click() {}
void TForm1::N10Click() {}
void TForm1::ListUserClick() {}
void TForm1::Timer1Timer() {}
void TForm1::N8Click() {}
void TForm1::EndGame() {}
void TForm1::N9Click() {}
}  // namespace furba
