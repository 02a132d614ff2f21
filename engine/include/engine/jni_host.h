// The host bridge over JNI: static methods of Java classes in the virtual machine that loaded the
// library (or that a program created), found with FindClass and GetStaticMethodID on every lookup.
//
// - Ints, booleans and floats are passed as themselves; texts as Java strings made with NewStringUTF
//   (UTF-8 is first turned into the VM's modified UTF-8, so characters beyond the BMP survive).
// - A text answer is read through the string's getBytes("utf-8"); null and "" give nothing.
// - A missing class or method is cleared (the bridge logs it once); an exception thrown by a host
//   method is cleared and logged. No Java exception is left pending after a lookup or a call.
// - Every local reference a lookup or call makes is deleted before it returns.
// - The calling thread is attached to the VM the first time it calls (and detached when it ends).
#pragma once
#include <jni.h>

#include <string>

#include "engine/host_bridge.h"

namespace engine {

class JniHost : public HostBackend {
public:
    // The VM the bridge uses (JNI_OnLoad, or a program that created one). Null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The JNI environment of the calling thread, attaching it first when needed; null without a VM
    // or when attaching fails.
    static JNIEnv* getEnv();
    // Installs a JniHost in the HostBridge.
    static void install();

    // Java's modified UTF-8 of a UTF-8 text: a NUL as C0 80, a character beyond the BMP as its two
    // surrogates of three bytes each, a byte that is not part of a valid sequence as U+FFFD.
    static std::string toModifiedUtf8(const std::string& utf8);
    // Clears a pending exception, logging "host: <what>: <exception>". Returns whether one was pending.
    static bool clearException(JNIEnv* env, const std::string& what);
    // The bytes of s.getBytes("utf-8"); empty for null.
    static std::string utf8Of(JNIEnv* env, jstring s);

    bool hasStaticMethod(const std::string& className, const std::string& methodName,
                         const std::string& signature) override;
    bool findStaticMethod(MethodInfo& info) override;
    HostValue callStaticMethod(const MethodInfo& method, const std::vector<HostArg>& args) override;
};

}  // namespace engine
