// SPDX-License-Identifier: MIT
#include "output/win32/wave_mapper_device.h"

// Plays 16-bit PCM through the waveOut functions of Windows: one event tells that something has
// come back, and the header of each block tells what. A caller opens the device, writes blocks,
// waits for progress, checks isDone and unprepares a finished block before writing it again.
// Closing fails while blocks are queued; reset gives them all back. The event belongs to the
// object, not to the opened device, so it outlives a close and serves the next open.
WaveMapperDevice::WaveMapperDevice() : progress_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WaveMapperDevice::~WaveMapperDevice() {
    if (progress_) CloseHandle(progress_);
}

bool WaveMapperDevice::open(int channels, unsigned frequency) {
    if (!progress_) return false;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = frequency;
    format.nAvgBytesPerSec = frequency * unsigned(channels) * 2;
    format.nBlockAlign = WORD(channels * 2);
    format.wBitsPerSample = 16;
    blockAlign_ = format.nBlockAlign;
    paused_ = false;
    for (WAVEHDR& header : headers_) header = WAVEHDR{};
    MMRESULT result = waveOutOpen(&device_, WAVE_MAPPER, &format, DWORD_PTR(progress_), 0,
                                  CALLBACK_EVENT | WAVE_ALLOWSYNC);
    if (result == MMSYSERR_NOERROR) return true;
    device_ = nullptr;
    return false;
}

bool WaveMapperDevice::write(int block, uint8_t* data, uint32_t bytes) {
    if (block < 0 || block >= kBlocks) return false;
    WAVEHDR& header = headers_[block];
    // Wipes the done flag of the block's last use, which isDone would otherwise still report.
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = bytes;
    if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device_, &header, sizeof header);
        return false;
    }
    return true;
}

// The device sets the flag on its own thread before it signals the event.
bool WaveMapperDevice::isDone(int block) const {
    const volatile DWORD& flags = headers_[block].dwFlags;
    return (flags & WHDR_DONE) != 0;
}

// The event is cleared after the wait: a block given back meanwhile has its done flag
// set already, which the caller looks at next.
bool WaveMapperDevice::waitForProgress(uint32_t waitMs) {
    bool signalled = WaitForSingleObject(progress_, waitMs) == WAIT_OBJECT_0;
    if (signalled) ResetEvent(progress_);
    return signalled;
}

void WaveMapperDevice::unprepare(int block) {
    WAVEHDR& header = headers_[block];
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
}

// A driver that counts only samples answers in them.
bool WaveMapperDevice::playedBytes(uint32_t& bytes) const {
    MMTIME time = {};
    time.wType = TIME_BYTES;
    if (!device_ || waveOutGetPosition(device_, &time, sizeof time) != MMSYSERR_NOERROR)
        return false;
    if (time.wType == TIME_BYTES) {
        bytes = time.u.cb;
        return true;
    }
    if (time.wType != TIME_SAMPLES) return false;
    bytes = time.u.sample * blockAlign_;
    return true;
}

void WaveMapperDevice::pause() {
    // Set before the pause and cleared after the restart, so isPaused stays true through both
    // transitions.
    paused_ = true;
    waveOutPause(device_);
}

void WaveMapperDevice::restart() {
    waveOutRestart(device_);
    paused_ = false;
}

void WaveMapperDevice::reset() { waveOutReset(device_); }

bool WaveMapperDevice::close() {
    // Other errors count as closed.
    if (waveOutClose(device_) == WAVERR_STILLPLAYING) return false;
    device_ = nullptr;
    return true;
}

// The handle's own volume, the same level for both channels (the low word is the left
// one). Since Windows Vista it is this program's slider in the system's volume mixer.
// A device that has no volume of its own plays on at full scale.
void WaveMapperDevice::setVolume(uint16_t level) {
    if (device_) waveOutSetVolume(device_, DWORD(level) << 16 | level);
}
