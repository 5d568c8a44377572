// Names of the object model, the converters and the argument helpers that the adapters call.
#pragma once
#include <Python.h>
#include <cstdint>

#include "runtime/convert/host_mark.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
#include "runtime/convert/variant.h"
#include "runtime/core/clr_object.h"
#include "runtime/core/errors.h"
#include "runtime/protocol/arguments.h"
#include "runtime/protocol/imports.h"
