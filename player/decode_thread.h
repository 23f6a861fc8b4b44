// SPDX-License-Identifier: MIT
#pragma once

// The worker that plays one MPEG audio file. control is the DecoderControl, whose
// stream and header hold the first frame. Returns 0 when the stream has ended or a stop
// was asked for, 1 when no sink could be made or the wave device failed.
int DecodeThreadProc(void* control);
