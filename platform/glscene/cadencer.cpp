#include "platform/glscene/cadencer.h"

#include <algorithm>

#include "platform/glscene/scene.h"
#include "platform/lcl/controls.h"

namespace {
// While nothing shows the scene there is no frame to wait for; stepping faster than this would
// only burn a processor.
constexpr int kUnseenStepMs = 20;
}  // namespace

TGLCadencer::TGLCadencer(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Progress(); });
}

TGLCadencer::~TGLCadencer() { SetScene(nullptr); }

void TGLCadencer::SetScene(TGLScene* scene) {
  if (Scene) Scene->RemoveCadencer(this);
  Scene = scene;
  if (Scene) Scene->AddCadencer(this);
}

void TGLCadencer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    clock_.start();
    ScheduleNext();
  } else {
    timer_.stop();
    waitingForFrame_ = false;
  }
}

void TGLCadencer::Progress() {
  const double elapsed = clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0;
  clock_.start();
  Advance(elapsed);
  ScheduleNext();
}

void TGLCadencer::Advance(double elapsed) {
  double delta = std::max(elapsed, 0.0);
  if (MaxDeltaTime > 0) delta = std::min(delta, MaxDeltaTime);
  currentTime_ += delta;
  if (OnProgress) {
    const double now = currentTime_;
    FireEvent([&] { OnProgress(this, delta, now); });
  }
}

void TGLCadencer::FramePresented() {
  if (enabled_ && waitingForFrame_) {
    waitingForFrame_ = false;
    timer_.start(0);
  }
}

void TGLCadencer::ScheduleNext() {
  if (!enabled_) return;
  // With the scene on screen the next step follows the frame this one asked for; the timer
  // stays as a net in case that frame never comes.
  waitingForFrame_ = Scene && Scene->Showing();
  timer_.start(kUnseenStepMs);
}
