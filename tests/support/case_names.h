#pragma once
// Turns a case label of a table into a GoogleTest name: every character that is not a letter
// or a digit becomes "_".

#include <cctype>
#include <string>

namespace sorvani_test {

inline std::string caseName(std::string label) {
    for (char& c : label)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return label;
}

// For INSTANTIATE_TEST_SUITE_P over cases with a `label` member.
struct LabelName {
    template <class Info>
    std::string operator()(const Info& testInfo) const {
        return caseName(testInfo.param.label);
    }
};

}  // namespace sorvani_test
