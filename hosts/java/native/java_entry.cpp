// The library's JNI entry points: JNI_OnLoad, HostActivity's two native callbacks and Main.play.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/host_contract.h"
#include "engine/jni_host.h"
#include "engine/log.h"
#include "game_entry.h"
#include "java_host.h"
#include "player_main.h"

namespace javahost {
namespace {

// Calls a static void method of HostActivity; false when it is missing or threw.
template <class... A>
bool callHost(JNIEnv* env, const char* name, const char* signature, A... args) {
    jclass cls = env->FindClass(engine::kHostActivityClass);
    if (engine::JniHost::clearException(env, std::string("no class ") + engine::kHostActivityClass) || !cls) return false;
    bool ok = false;
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (!engine::JniHost::clearException(env, std::string("no HostActivity.") + name) && id) {
        env->CallStaticVoidMethod(cls, id, args...);
        ok = !engine::JniHost::clearException(env, std::string("HostActivity.") + name + " threw");
    }
    env->DeleteLocalRef(cls);
    return ok;
}

}  // namespace

bool installJavaHost(const std::string& saveDir) {
    JNIEnv* env = engine::JniHost::getEnv();
    if (!env) {
        engine::log("java host: the library runs in no Java VM");
        return false;
    }
    jstring folder = env->NewStringUTF(engine::JniHost::toModifiedUtf8(saveDir).c_str());
    if (engine::JniHost::clearException(env, "cannot make a Java string") || !folder) return false;
    const bool ok = callHost(env, "setSaveFolder", "(Ljava/lang/String;)V", folder);
    env->DeleteLocalRef(folder);
    if (!ok) return false;
    engine::JniHost::install();
    engine::Director::getInstance().setAfterFrameHook([] {
        if (JNIEnv* e = engine::JniHost::getEnv())
            callHost(e, "onFrame", "(F)V", (jdouble)engine::Director::getInstance().getAnimationInterval());
    });
    return true;
}

}  // namespace javahost

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHost::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

// HostActivity.finishgift(int): the library's nativeFinishGift, on the game thread's next frame.
JNIEXPORT void JNICALL Java_org_dusterkin_app_HostActivity_finishgift(JNIEnv*, jclass, jint amount) {
    hosts::gameEntry().finishGift((int)amount);
}

// HostActivity.finishWatchView(): the library's nativeFinishWatchView, on the game thread's next frame.
JNIEXPORT void JNICALL Java_org_dusterkin_app_HostActivity_finishWatchView(JNIEnv*, jclass) {
    hosts::gameEntry().finishWatchView();
}

// Main.play(String[]): the headless player with HostActivity as the host; returns the exit status.
JNIEXPORT jint JNICALL Java_org_dusterkin_app_Main_play(JNIEnv* env, jclass, jobjectArray args) {
    std::vector<std::string> options;
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        jstring s = (jstring)env->GetObjectArrayElement(args, i);
        options.push_back(engine::JniHost::utf8Of(env, s));
        if (s) env->DeleteLocalRef(s);
    }
    return headless::playMain("dusterkin (java host)", options, javahost::installJavaHost);
}

}  // extern "C"
