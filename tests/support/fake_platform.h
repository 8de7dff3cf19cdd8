#pragma once

#include "platform/fakes/fake_notifier.h"
#include "platform/fakes/fake_url_opener.h"
#include "platform/platform_services.h"

// Platform services made of fakes; the raw pointers stay valid while the services live.
struct FakePlatform final {
    std::unique_ptr<PlatformServices> services = std::make_unique<PlatformServices>();
    FakeNotifier *notifier = nullptr;
    FakeUrlOpener *opener = nullptr;

    FakePlatform()
    {
        auto fakeNotifier = std::make_unique<FakeNotifier>();
        notifier = fakeNotifier.get();
        services->notifier = std::move(fakeNotifier);
        auto fakeOpener = std::make_unique<FakeUrlOpener>();
        opener = fakeOpener.get();
        services->opener = std::move(fakeOpener);
    }
};
