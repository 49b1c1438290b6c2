#pragma once
// How a case of a parameterised table shows in test names. GoogleTest prints a parameter that
// has no printer as its raw bytes (addresses among them, different in every run), and the
// CTest names made from the test list put that print in place of the case's index. A case
// with a `label` prints as its label with every character that is not a letter or a digit
// made "_", so that the CTest name reads Suite/Test.Name/the_label.
//
// GoogleTest finds the printer by the case type's namespace: bring it in there with
// `using sorvani_test::PrintTo;`.

#include <cctype>
#include <ostream>
#include <string>

namespace sorvani_test {

inline std::string caseName(std::string label) {
    for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return label;
}

template <class Case>
    requires requires(const Case& c) { std::string(c.label); }
void PrintTo(const Case& c, std::ostream* os) {
    *os << caseName(c.label);
}

}  // namespace sorvani_test
