/*
 * Builds an Android send intent through the Java bridge and starts it from the player's current
 * activity. The subject and text come from the authored fields, read at the moment of the call,
 * and nothing is reported back about whether the player went on to share.
 */
#include "game/services/SocialMedia_Sharing.h"

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Subsystems.h"
#include "engine/reflect/Reflect.h"
#include "platform/android/Bridge.h"
#include "platform/android/Host.h"

namespace hauler::services {

void SocialMedia_Sharing::ShareOnAllAppsInstalled() {
    const android::Device& device = android::device(gameObject().engine().runState());
    const android::JavaClass intentClass(device, "android.content.Intent");
    const android::JavaObject intent = intentClass.newObject();
    // Android's setAction, setType and putExtra return the same intent, so their results can be
    // dropped while one object is filled step by step.
    intent.call<android::JavaObject>("setAction",
                                     intentClass.getStatic<std::string>("ACTION_SEND"));
    // The type decides which apps can take the share: those that accept plain text.
    intent.call<android::JavaObject>("setType", std::string("text/plain"));
    intent.call<android::JavaObject>("putExtra",
                                     intentClass.getStatic<std::string>("EXTRA_SUBJECT"), name);
    intent.call<android::JavaObject>("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT"),
                                     AppstoreLink);
    const android::JavaClass player(device, android::kPlayerClass);
    const auto activity = player.getStatic<android::JavaObject>("currentActivity");
    activity.call("startActivity", intent);
}

void SocialMedia_Sharing::registerType(eng::TypeRegistry& r) {
    r.component<SocialMedia_Sharing>("SocialMedia_Sharing")
        .field("AppstoreLink", &SocialMedia_Sharing::AppstoreLink)
        .field("name", &SocialMedia_Sharing::name)
        .op("ShareOnAllAppsInstalled", &SocialMedia_Sharing::ShareOnAllAppsInstalled);
}

} // namespace hauler::services
