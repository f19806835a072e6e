// Nuclide names as people type them (co60, 60Co, Cs-137, 99mTc) brought to one comparable form:
// dashes removed, upper case, the mass number behind the element (CO60, CS137, TC99M).
#pragma once

#include <string>
#include <string_view>

// Text that starts with a digit is rewritten only when its first nine characters hold two or
// three digits and two or three other characters; any other digit-first text becomes empty.
std::string NormaliseNuclideName(std::string_view typed);
