// SPDX-License-Identifier: MIT
#include "output/win32/wave_mapper_device.h"

bool WaveMapperDevice::open(int channels, unsigned frequency, platform::Semaphore& completions) {
    completions_ = &completions;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = frequency;
    format.nAvgBytesPerSec = frequency * unsigned(channels) * 2;
    format.nBlockAlign = WORD(channels * 2);
    format.wBitsPerSample = 16;
    return waveOutOpen(&device_, WAVE_MAPPER, &format, DWORD_PTR(&onDeviceMessage),
                       DWORD_PTR(this), CALLBACK_FUNCTION | WAVE_ALLOWSYNC) == MMSYSERR_NOERROR;
}

void WaveMapperDevice::write(int block, uint8_t* data, uint32_t bytes) {
    WAVEHDR& header = headers_[block];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = bytes;
    waveOutPrepareHeader(device_, &header, sizeof header);
    waveOutWrite(device_, &header, sizeof header);
}

bool WaveMapperDevice::isDone(int block) const {
    // The device's thread sets the mark.
    const volatile DWORD& flags = headers_[block].dwFlags;
    return (flags & WHDR_DONE) != 0;
}

void WaveMapperDevice::unprepare(int block) {
    WAVEHDR& header = headers_[block];
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
}

void WaveMapperDevice::pause() { waveOutPause(device_); }
void WaveMapperDevice::restart() { waveOutRestart(device_); }
void WaveMapperDevice::reset() { waveOutReset(device_); }
bool WaveMapperDevice::close() { return waveOutClose(device_) != WAVERR_STILLPLAYING; }

void CALLBACK WaveMapperDevice::onDeviceMessage(HWAVEOUT, UINT message, DWORD_PTR instance,
                                                DWORD_PTR, DWORD_PTR) {
    if (message == WOM_DONE) reinterpret_cast<WaveMapperDevice*>(instance)->completions_->release();
}
