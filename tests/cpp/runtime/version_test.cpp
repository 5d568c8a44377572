#include <gtest/gtest.h>

#include "runtime/protocol/version.h"

namespace {

// A version record filled by hand: the comparison and the hash read the four numbers only.
PyShVersionObject version(int32_t a, int32_t b, int32_t c, int32_t d) {
    PyShVersionObject v{};
    v.major = a, v.minor = b, v.patch = c, v.sub = d;
    return v;
}

int compare(std::initializer_list<int32_t> ref, PyShVersionObject v) {
    const int32_t r[4] = {ref.begin()[0], ref.begin()[1], ref.begin()[2], ref.begin()[3]};
    return PyShVersionAttr_Compare(r, reinterpret_cast<PyObject*>(&v));
}

TEST(VersionCompare, FirstDifferenceDecidesAsSignedNumbers) {
    EXPECT_EQ(compare({22, 6, 1, 0}, version(22, 6, 1, 0)), 0);
    EXPECT_EQ(compare({22, 6, 1, 0}, version(22, 6, 0, 9)), 1);   // the reference is higher
    EXPECT_EQ(compare({22, 6, 1, 0}, version(22, 6, 1, 1)), -1);
    EXPECT_EQ(compare({22, 6, 1, 0}, version(23, 0, 0, 0)), -1);
    EXPECT_EQ(compare({22, 9, 9, 9}, version(23, 0, 0, 0)), -1);  // major before the rest
    EXPECT_EQ(compare({0, 0, 0, 0}, version(0, 0, 0, -1)), 1);     // signed: -1 is below 0
    EXPECT_EQ(compare({-1, 0, 0, 0}, version(0, 0, 0, 0)), -1);
}

TEST(VersionHash, FnvOverTheFourNumbers) {
    // FNV-1a over the 16 little-endian bytes of the numbers, as a signed 32-bit value.
    PyShVersionObject v = version(23, 5, 0, 0), t = version(22, 6, 0, 0);
    EXPECT_EQ(PyShVersionAttr_Type.tp_hash(reinterpret_cast<PyObject*>(&v)), 869066567);
    EXPECT_EQ(PyShVersionAttr_Type.tp_hash(reinterpret_cast<PyObject*>(&t)), -310175499);
}

}  // namespace
