// The functions the callback tables point to.
#pragma once
#include <Python.h>

#include "runtime/callbacks/list_callbacks.h"
#include "runtime/callbacks/object_callbacks.h"
#include "runtime/callbacks/rawio_callbacks.h"
#include "runtime/core/clr_object.h"

#include "runtime/convert/bytes.h"
#include "runtime/convert/datetime.h"
#include "runtime/convert/decimal.h"
#include "runtime/convert/guid.h"
#include "runtime/convert/integers.h"
#include "runtime/convert/strings.h"
