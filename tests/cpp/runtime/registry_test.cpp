#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/types_map.h"

namespace {

// Registered types are static type objects; their addresses are all the registry looks at.
PyTypeObject type_a, type_b, type_c;

// The registry is process-wide: every test uses names and keys of its own.
TEST(PyWrpTypesMap, NameMapFindsTheTypeAddedLast) {
    auto& map = PyWrpTypesMap::get_instance();
    EXPECT_EQ(&map, &PyWrpTypesMap::get_instance());
    PyTypeObject* found = &type_c;
    EXPECT_FALSE(map.find(std::u16string(u"Vextra.Diagram.T1"), found));
    EXPECT_EQ(found, &type_c);  // untouched on a miss

    std::u16string name = u"Vextra.Diagram.T1";
    map.add(name, &type_a);
    name[0] = u'X';  // the map keeps its own copy
    map.add(u"Vextra.Diagram.T1", &type_b);
    ASSERT_TRUE(map.find(std::u16string(u"Vextra.Diagram.T1"), found));
    EXPECT_EQ(found, &type_b);
    EXPECT_FALSE(map.find(std::u16string(u"Xextra.Diagram.T1"), found));
    EXPECT_FALSE(map.find(std::u16string(u"vextra.diagram.t1"), found));  // names are exact
}

TEST(PyWrpTypesMap, KeyMapAndMissCacheAreSeparate) {
    auto& map = PyWrpTypesMap::get_instance();
    const int64_t key = 0x1001, other = -0x1001;
    PyTypeObject* found = &type_c;
    EXPECT_FALSE(map.find(key, found));
    EXPECT_FALSE(map.find_weak(key, found));
    EXPECT_EQ(found, &type_c);

    map.add(key, &type_a);
    map.add(key, &type_b);
    ASSERT_TRUE(map.find(key, found));
    EXPECT_EQ(found, &type_b);
    EXPECT_FALSE(map.find_weak(key, found));  // a hit of the required lookup is not a refinement
    EXPECT_FALSE(map.find(other, found));

    // The miss cache remembers a miss as a null entry, and a later hit replaces it.
    map.add_weak(other, nullptr);
    found = &type_c;
    ASSERT_TRUE(map.find_weak(other, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(map.find(other, found));
    map.add_weak(other, &type_a);
    ASSERT_TRUE(map.find_weak(other, found));
    EXPECT_EQ(found, &type_a);
}

TEST(PyWrpTypesMap, ReserveKeepsEveryEntry) {
    auto& map = PyWrpTypesMap::get_instance();
    map.add(u"Vextra.Diagram.T2", &type_a);
    map.add(int64_t{0x2002}, &type_b);
    map.add_weak(0x2002, &type_c);
    map.reserve(0);
    map.reserve(-5);
    map.reserve(4096);
    PyTypeObject* found = nullptr;
    ASSERT_TRUE(map.find(std::u16string(u"Vextra.Diagram.T2"), found));
    EXPECT_EQ(found, &type_a);
    ASSERT_TRUE(map.find(int64_t{0x2002}, found));
    EXPECT_EQ(found, &type_b);
    ASSERT_TRUE(map.find_weak(0x2002, found));
    EXPECT_EQ(found, &type_c);
}

// Lookups of results run on any thread that holds the interpreter lock in turn; the two key
// caches must stay whole when threads add and find at once.
TEST(PyWrpTypesMap, KeyCachesStayWholeUnderConcurrentUse) {
    auto& map = PyWrpTypesMap::get_instance();
    constexpr int kThreads = 4, kKeys = 2000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&map, &wrong, t] {
            for (int i = 0; i < kKeys; ++i) {
                const int64_t key = (int64_t{0x3000000} + t) * kKeys + i;
                map.add(key, &type_a);
                map.add_weak(key, (i & 1) ? &type_b : nullptr);
                PyTypeObject* found = nullptr;
                if (!map.find(key, found) || found != &type_a) ++wrong;
                if (!map.find_weak(key, found) || found != ((i & 1) ? &type_b : nullptr)) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
