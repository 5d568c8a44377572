// The builder callbacks registered one by one (made by the converters).
#pragma once
#include "runtime/convert/bytes.h"
#include "runtime/convert/strings.h"
