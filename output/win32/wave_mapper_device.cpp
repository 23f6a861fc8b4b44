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

bool WaveMapperDevice::write(int block, uint8_t* data, uint32_t bytes) {
    if (block < 0 || block >= kBlocks) return false;
    WAVEHDR& header = headers_[block];
    header = WAVEHDR{};
    header.lpData = reinterpret_cast<LPSTR>(data);
    header.dwBufferLength = bytes;
    header.dwUser = DWORD_PTR(block);
    done_[block] = false;
    if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(device_, &header, sizeof header);
        return false;
    }
    return true;
}

bool WaveMapperDevice::isDone(int block) const { return done_[block]; }

void WaveMapperDevice::unprepare(int block) {
    WAVEHDR& header = headers_[block];
    if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
}

void WaveMapperDevice::pause() {
    paused_ = true;
    waveOutPause(device_);
}

void WaveMapperDevice::restart() {
    waveOutRestart(device_);
    paused_ = false;
}

void WaveMapperDevice::reset() { waveOutReset(device_); }
bool WaveMapperDevice::close() { return waveOutClose(device_) != WAVERR_STILLPLAYING; }

void CALLBACK WaveMapperDevice::onDeviceMessage(HWAVEOUT, UINT message, DWORD_PTR instance,
                                                DWORD_PTR header, DWORD_PTR) {
    if (message != WOM_DONE) return;
    auto* self = reinterpret_cast<WaveMapperDevice*>(instance);
    DWORD_PTR block = reinterpret_cast<const WAVEHDR*>(header)->dwUser;
    if (block < DWORD_PTR(kBlocks)) self->done_[block] = true;
    self->completions_->release();
}
