#pragma once
// The old name of the host document fixture, for tests written before it moved to support/.
#include "support/HostDocumentFixture.h"

namespace b1test {
using tqtest::HostDocumentFixture;
using tqtest::TestAttributes;
using HostFixture = tqtest::HostDocumentFixture;
}  // namespace b1test
