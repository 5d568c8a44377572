// The stand-in's member registry: hand-written behaviour wins over the generated default.
#include <gtest/gtest.h>

#include "standin/embed/statuses.h"
#include "standin/model/registry.h"

namespace {
// Two functions with different bodies, used here only for their addresses as registered members.
int default_fn() { return 1; }
int handwritten_fn() { return 2; }
}  // namespace

// Test.A registers the default first and Test.B the handwritten one first; resolve must return 0
// and the handwritten address for both, so the layer decides and not the order.
TEST(StandinRegistry, HandwrittenWinsInEitherRegistrationOrder) {
    using standin::model::Layer;
    standin::model::register_member("Test.A", "M", reinterpret_cast<void*>(default_fn),
                                    Layer::generated_default);
    standin::model::register_member("Test.A", "M", reinterpret_cast<void*>(handwritten_fn),
                                    Layer::handwritten);
    standin::model::register_member("Test.B", "M", reinterpret_cast<void*>(handwritten_fn),
                                    Layer::handwritten);
    standin::model::register_member("Test.B", "M", reinterpret_cast<void*>(default_fn),
                                    Layer::generated_default);
    for (const char* type : {"Test.A", "Test.B"}) {
        void* fn = nullptr;
        ASSERT_EQ(standin::model::resolve(type, "M", &fn), 0) << type;
        EXPECT_EQ(fn, reinterpret_cast<void*>(handwritten_fn)) << type;
    }
}

// An unknown type and a known type with an unknown member give different statuses, the class one
// below zero.
TEST(StandinRegistry, MissingClassAndMissingMemberHaveTheirOwnStatus) {
    standin::model::register_member("Test.C", "M", reinterpret_cast<void*>(default_fn),
                                    standin::model::Layer::generated_default);
    void* fn = nullptr;
    EXPECT_EQ(standin::model::resolve("Test.Missing", "M", &fn), standin::kStatusClassNotFound);
    EXPECT_EQ(standin::model::resolve("Test.C", "Other", &fn), standin::kStatusMemberNotFound);
    // `fn` was null before both lookups, so this shows neither miss wrote a pointer.
    EXPECT_EQ(fn, nullptr);
    EXPECT_LT(standin::kStatusClassNotFound, 0);
    EXPECT_NE(standin::kStatusClassNotFound, standin::kStatusMemberNotFound);
    EXPECT_NE(standin::kStatusAssemblyNotFound, standin::kStatusMemberNotFound);
}
