#pragma once

// The store's code names the one result type of the base library as its own.
#include "base/Result.h"

namespace store {
using base::Error;
using base::ErrorKind;
using base::failure;
using base::Result;
} // namespace store
