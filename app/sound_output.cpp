// Playing samples through ALSA: the device used without blocking, with short
// waits for room in it, so that a stop takes effect within 50 milliseconds
// whatever the device does; the position is taken from what it still holds.
#include "app/sound_output.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "graphics/synthesizer.h"

namespace {

constexpr const char* DEVICE = "default";
constexpr unsigned LATENCY_US = 100000;
constexpr snd_pcm_uframes_t CHUNK = 1024;  // frames a write, about 23 ms
constexpr int WAIT_MS = 50;                 // longest wait for room in the device, so a stop is never late

// ALSA reports its own troubles on standard error; the window shows ours.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SoundOutput::SoundOutput() { snd_lib_error_set_handler(quietAlsa); }

SoundOutput::~SoundOutput() { stop(); }

void SoundOutput::start(kvl::Score score, int tempo) {
  stop();
  m_failure.clear();
  m_framesPlayed.store(0, std::memory_order_relaxed);
  m_stopRequested.store(false, std::memory_order_relaxed);
  m_state.store(PREPARING, std::memory_order_release);
  m_thread = std::thread([this, score = std::move(score), tempo] { play(score, tempo); });
}

void SoundOutput::stop() {
  m_stopRequested.store(true, std::memory_order_relaxed);
  if (m_thread.joinable()) m_thread.join();
  if (state() != FAILED) m_state.store(IDLE, std::memory_order_release);
}

double SoundOutput::secondsPlayed() const {
  return static_cast<double>(m_framesPlayed.load(std::memory_order_relaxed)) / kvl::SAMPLE_RATE;
}

void SoundOutput::fail(const std::string& why) {
  m_failure = why;
  m_state.store(FAILED, std::memory_order_release);
}

void SoundOutput::play(const kvl::Score& score, int tempo) {
  std::vector<std::int16_t> samples;
  std::string error;
  try {
    if (!kvl::synthesize(score, tempo, samples, error)) return fail(error);
  } catch (const std::bad_alloc&) {
    return fail("no memory for the sound of the score");
  }
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, DEVICE, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err >= 0)
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kvl::SAMPLE_RATE, 1,
                             LATENCY_US);
  if (err < 0) {
    if (pcm) snd_pcm_close(pcm);
    return fail(std::string("no sound device (") + snd_strerror(err) + ")");
  }
  m_state.store(PLAYING, std::memory_order_release);
  const snd_pcm_sframes_t total = static_cast<snd_pcm_sframes_t>(samples.size());
  snd_pcm_sframes_t written = 0;
  const auto notePosition = [&] {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0) delay = 0;
    m_framesPlayed.store(std::clamp<std::int64_t>(written - delay, 0, total), std::memory_order_relaxed);
    return delay;
  };
  while (written < total && !m_stopRequested.load(std::memory_order_relaxed)) {
    const snd_pcm_uframes_t n = std::min<snd_pcm_uframes_t>(CHUNK, static_cast<snd_pcm_uframes_t>(total - written));
    const snd_pcm_sframes_t done = snd_pcm_writei(pcm, samples.data() + written, n);
    if (done == -EAGAIN) {
      snd_pcm_wait(pcm, WAIT_MS);
      continue;
    }
    if (done < 0) {
      if (snd_pcm_recover(pcm, static_cast<int>(done), 1) < 0) {
        snd_pcm_close(pcm);
        return fail(std::string("the sound device stopped (") + snd_strerror(static_cast<int>(done)) + ")");
      }
      continue;
    }
    written += done;
    notePosition();
  }
  // A score shorter than the device's buffer has not started it yet.
  if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
  // The last writes are still in the device: wait for them, still stoppable.
  while (!m_stopRequested.load(std::memory_order_relaxed) && notePosition() > 0 &&
         snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  m_framesPlayed.store(total, std::memory_order_relaxed);
  m_state.store(FINISHED, std::memory_order_release);
}
