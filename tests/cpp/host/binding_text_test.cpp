// The text reported for a member that cannot be bound.
#include <gtest/gtest.h>

#include "host/binding.h"

// The type name comes first and the assembly follows inside its brackets. The status is printed
// signed, as -1 shows.
TEST(BindingText, NamesTypeAssemblyMemberAndSignedStatus) {
    EXPECT_EQ(missing_method_error_message("WrpInterop.Vextra.Diagram",
                                           "Vextra.BindKit.Interop.ObjectHost", "Dispose", 1),
              "While initializing the host for the 'Vextra.BindKit.Interop.ObjectHost "
              "(Assembly=WrpInterop.Vextra.Diagram)' type, an error occurred - Method 'Dispose' "
              "not found (error=1)");
    EXPECT_EQ(missing_method_error_message("A", "T", "M", -1),
              "While initializing the host for the 'T (Assembly=A)' type, an error occurred - "
              "Method 'M' not found (error=-1)");
}

// A null argument cuts the message at the point where that piece would begin, so a null type
// leaves only the opening text.
TEST(BindingText, NullNameEndsTheTextBeforeItsPiece) {
    EXPECT_EQ(missing_method_error_message("A", nullptr, "M", 1),
              "While initializing the host for the '");
    EXPECT_EQ(missing_method_error_message(nullptr, "T", "M", 1),
              "While initializing the host for the 'T (Assembly=");
    EXPECT_EQ(missing_method_error_message("A", "T", nullptr, 1),
              "While initializing the host for the 'T (Assembly=A)' type, an error occurred - "
              "Method '");
}
