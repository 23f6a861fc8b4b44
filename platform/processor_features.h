// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Whether code may use AVX's eight lanes: the processor has them and the system saves
// their state, and TARVOLY_NO_AVX (set to anything but 0) does not turn them off, as
// the benchmarks and tests of the SSE2 path of processors without AVX do. Asked of the
// processor once.
bool avxUsable();

}  // namespace platform
