// Placeholder bodies until the reference-list and dictionary handlers are
// written; each file of src/lists that implements a handler removes it here.
#include "app/form1.h"

namespace furba {
void TForm1::N14Click() {}
void TForm1::ListProgClick() {}
void TForm1::N15Click() {}
void TForm1::N16Click() {}
void TForm1::N17Click() {}
bool TForm1::PasswordCheck() { return false; }
bool TForm1::EditWordFile(const std::string&, const std::string&) { return false; }
bool TForm1::EditDictionary(const std::string&) { return false; }
void TForm1::N22Click() {}
void TForm1::N23Click() {}
PasswordStore::Verdict PasswordStore::Check(const std::string&) const { return Verdict::Refused; }
int PasswordStore::Change(const std::string&, FileOps&) const { return 38; }
}  // namespace furba
