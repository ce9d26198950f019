#pragma once

#include <QString>

class ServiceStore;

// The demo world every start begins with: the demo account, people, likes,
// conversations, posts and notices.
class DemoSeed
{
public:
    static void seed(ServiceStore &store, const QString &demoPhone);
    // Gives the demo account `count` conversations in all (the seeded ones
    // count; a smaller number adds nothing): each new one with a person of
    // its own, avatar, two messages and a few unread. The new people stay out
    // of the deck (the demo account does not seek them), so a long list can be
    // measured on its own.
    static void seedChats(ServiceStore &store, int count);
    // Replaces the feed by `count` posts of three camera pictures each
    // (4000 × 3000 JPEG, see DemoPictures::cameraJpeg) by people the demo
    // account sees, newest first, for trying the feed with real photos. The
    // three photos are made once and shared by every post, so a start stays
    // quick.
    static void seedCameraPosts(ServiceStore &store, int count = 30);
};
