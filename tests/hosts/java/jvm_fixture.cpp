/*
 * Starts one Java VM on the first call to jvm() and reaches static methods of the Java host class
 * through JNI. The call helpers look up the class and the method by name on each call, turn a
 * missing one or a thrown exception into a test failure, and clear the exception so that later JNI
 * calls can go on. setHostAnswer and hostCalls build on these helpers, and the fixture's SetUp
 * uses them to quiet and reset the Java side before it installs the host.
 */
#include "jvm_fixture.h"

#include <cstdarg>
#include <sstream>

#include "engine/host_bridge.h"
#include "engine/host_contract.h"
#include "engine/jni_host.h"
#include "java_host.h"

// Under LeakSanitizer: what the JVM keeps until the process ends is not a leak of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet.so\n";
}
#endif

namespace java_test {
namespace {

JavaVM* makeVm() {
    std::string classPath = std::string("-Djava.class.path=") + DUSTERKIN_TEST_JAR;
    std::string libraryPath = std::string("-Djava.library.path=") + DUSTERKIN_JAVA_LIB_DIR;
    JavaVMOption options[2];
    // The options hold bare pointers into classPath and libraryPath, so both strings must live
    // until JNI_CreateJavaVM returns.
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>(libraryPath.c_str());
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    // With JNI_FALSE, an option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}

// Returns a local reference that the caller deletes. A failed FindClass leaves a Java error
// pending, which must be cleared before most other JNI calls are allowed.
jclass hostClass(JNIEnv* env) {
    jclass cls = env->FindClass(engine::kHostActivityClass);
    if (!cls) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "no class " << engine::kHostActivityClass << " in " << DUSTERKIN_TEST_JAR;
    }
    return cls;
}

jmethodID hostMethod(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (!id) {
        env->ExceptionClear();
        ADD_FAILURE() << "no HostActivity." << name << " " << signature;
    }
    return id;
}

void checkNoException(JNIEnv* env, const char* what) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << what << " threw";
    }
}

}  // namespace

JNIEnv* jvm() {
    // makeVm runs once per process, even when it fails: a null result is kept, so later calls
    // report the failure again without another try.
    static JavaVM* vm = makeVm();
    if (!vm) {
        ADD_FAILURE() << "cannot make a Java VM";
        return nullptr;
    }
    engine::JniHost::setJavaVM(vm);
    return engine::JniHost::getEnv();
}

bool takePendingException() {
    JNIEnv* env = jvm();
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The variadic arguments must match the JNI signature in number and type, because
// CallStaticVoidMethodV reads them by that signature and the compiler cannot check them.
void callHostVoid(const char* name, const char* signature, ...) {
    JNIEnv* env = jvm();
    if (!env) return;
    jclass cls = hostClass(env);
    if (!cls) return;
    if (jmethodID id = hostMethod(env, cls, name, signature)) {
        va_list ap;
        va_start(ap, signature);
        env->CallStaticVoidMethodV(cls, id, ap);
        va_end(ap);
        checkNoException(env, name);
    }
    env->DeleteLocalRef(cls);
}

std::string callHostString(const char* name) {
    JNIEnv* env = jvm();
    if (!env) return {};
    jclass cls = hostClass(env);
    if (!cls) return {};
    std::string out;
    if (jmethodID id = hostMethod(env, cls, name, "()Ljava/lang/String;")) {
        auto s = (jstring)env->CallStaticObjectMethod(cls, id);
        checkNoException(env, name);
        // The text is copied out before the local reference to the Java string is deleted.
        out = engine::JniHost::utf8Of(env, s);
        if (s) env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(cls);
    return out;
}

jobject javaBoolean(bool v) {
    JNIEnv* env = jvm();
    jclass cls = env->FindClass("java/lang/Boolean");
    jmethodID valueOf = env->GetStaticMethodID(cls, "valueOf", "(Z)Ljava/lang/Boolean;");
    jobject o = env->CallStaticObjectMethod(cls, valueOf, (jboolean)v);
    env->DeleteLocalRef(cls);
    return o;
}

jobject javaString(const std::string& utf8) {
    // NewStringUTF expects modified UTF-8, which encodes the zero character and characters above
    // U+FFFF differently from plain UTF-8.
    return jvm()->NewStringUTF(engine::JniHost::toModifiedUtf8(utf8).c_str());
}

jobject javaException(const std::string& message) {
    JNIEnv* env = jvm();
    jclass cls = env->FindClass("java/lang/RuntimeException");
    jmethodID init = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    jstring text = env->NewStringUTF(message.c_str());
    jobject o = env->NewObject(cls, init, text);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return o;
}

void setHostAnswer(const std::string& method, jobject answer) {
    JNIEnv* env = jvm();
    jstring name = env->NewStringUTF(method.c_str());
    callHostVoid("setAnswer", "(Ljava/lang/String;Ljava/lang/Object;)V", name, answer);
    env->DeleteLocalRef(name);
    if (answer) env->DeleteLocalRef(answer);
}

std::vector<std::string> hostCalls() {
    std::vector<std::string> out;
    std::istringstream in(callHostString("callLog"));
    // Splits at line feeds: "a\nb\n" gives two entries, and an empty log gives an empty vector.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

void JavaHostTest::SetUp() {
    EngineTest::SetUp();
    _env = jvm();
    // GTEST_SKIP returns from SetUp here, so the Java calls below are not reached and the test
    // body does not run; TearDown still does.
    if (!_env) GTEST_SKIP() << "no Java VM";
    callHostVoid("setQuiet", "(Z)V", (jboolean)JNI_TRUE);
    callHostVoid("reset", "()V");
    ASSERT_TRUE(javahost::installJavaHost(_tmp));
}

void JavaHostTest::TearDown() {
    engine::HostBridge::getInstance().reset();
    EngineTest::TearDown();
}

}  // namespace java_test
