/*
 * Carries host calls into Java through JNI. setJavaVM must run before lookups or calls can
 * succeed, since getEnv takes each thread's environment from that VM and attaches the thread if
 * needed. findStaticMethod stores a method id in the MethodInfo, and callStaticMethod later uses
 * it to convert the arguments, invoke the method and convert the result. Java exceptions are
 * cleared before control returns to the engine, because most JNI functions must not be called
 * while one is pending.
 */
#include "engine/jni_host.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

// Atomic because the VM may be set on one thread and read on another.
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that this bridge attached when the thread ends.
struct Attachment {
    // Stays null on threads that were already attached, so threads owned by Java are not detached
    // here.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// A local reference deleted when it goes out of scope.
template <class T>
class Local {
public:
    // A native thread that stays attached has no return to Java that would free its local
    // references, so they would pile up without this.
    Local(JNIEnv* env, T ref) : _env(env), _ref(ref) {}
    ~Local() {
        if (_ref) _env->DeleteLocalRef(_ref);
    }
    // A copy would delete the same reference twice.
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    T get() const { return _ref; }
    explicit operator bool() const { return _ref != nullptr; }

private:
    JNIEnv* _env;
    T _ref;
};

std::string describe(const MethodInfo& m) { return m.className + "." + m.methodName + " " + m.signature; }

// Clears a pending exception without a log line (the bridge reports a missing method once).
bool clearQuietly(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// FindClass; a missing class is cleared.
jclass findClass(JNIEnv* env, const std::string& className) {
    jclass cls = env->FindClass(className.c_str());
    // FindClass reports a missing class by throwing, so the exception must go before the next JNI
    // call.
    if (clearQuietly(env) || !cls) {
        if (cls) env->DeleteLocalRef(cls);
        return nullptr;
    }
    return cls;
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid.
size_t decodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
    const auto b = [&](size_t k) { return (unsigned char)s[i + k]; };
    const unsigned char c = b(0);
    size_t n;
    uint32_t min;
    // min is the smallest code point that needs this length, used below to reject overlong forms.
    // Example: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xe0) == 0xc0) {
        n = 2, cp = c & 0x1f, min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
        n = 3, cp = c & 0x0f, min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop so that a sequence cut off at the end is not read past the string.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3f);
    }
    // Overlong forms, values above the Unicode range and lone surrogates are invalid in standard
    // UTF-8.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

// Writes a value from 0x800 to 0xFFFF as three bytes: 0xFFFD becomes EF BF BD. Surrogates are
// allowed here, because modified UTF-8 encodes them this way.
void appendThreeBytes(std::string& out, uint32_t u) {
    out += (char)(0xe0 | (u >> 12));
    out += (char)(0x80 | ((u >> 6) & 0x3f));
    out += (char)(0x80 | (u & 0x3f));
}

}  // namespace

void JniHost::setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* JniHost::getJavaVM() { return g_vm; }

JNIEnv* JniHost::getEnv() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other codes, such as an unsupported
    // version, are final.
    if (rc != JNI_EDETACHED) {
        log("host: the Java VM gives no JNI environment (%d)", (int)rc);
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("dusterkin-game"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        log("host: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Set only after our own attach, which makes the thread's exit detach it again.
    t_attachment.vm = vm;
    return env;
}

void JniHost::install() { HostBridge::getInstance().setBackend(std::make_unique<JniHost>()); }

// NewStringUTF expects modified UTF-8, which differs from the standard form for zero and for code
// points above 0xFFFF. Other valid sequences are copied unchanged.
std::string JniHost::toModifiedUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t n = decodeUtf8(s, i, cp);
        if (n == 0) {
            // Each undecodable byte becomes one replacement character, and decoding resumes at the
            // next byte, so valid text after it survives.
            appendThreeBytes(out, 0xfffd);
            ++i;
            continue;
        }
        if (cp == 0) {
            // Two bytes for zero keep c_str() from ending the text early.
            out += "\xc0\x80";
        } else if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 gives v = 0xF600, so the halves are 0xD83D and
            // 0xDE00.
            const uint32_t v = cp - 0x10000;
            appendThreeBytes(out, 0xd800 | (v >> 10));
            appendThreeBytes(out, 0xdc00 | (v & 0x3ff));
        } else {
            out.append(s, i, n);
        }
        i += n;
    }
    return out;
}

// Returns true if an exception was pending, which tells the caller that the result of its last JNI
// call is unusable.
bool JniHost::clearException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    Local<jthrowable> thrown(env, env->ExceptionOccurred());
    // Must come before the calls below, which are not allowed with an exception pending.
    env->ExceptionClear();
    std::string text = "unknown exception";
    if (thrown) {
        // Throwable.toString(): the class name and the message.
        Local<jclass> cls(env, env->GetObjectClass(thrown.get()));
        jmethodID toString = env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;");
        if (toString) {
            Local<jstring> s(env, (jstring)env->CallObjectMethod(thrown.get(), toString));
            if (!env->ExceptionCheck() && s) {
                const char* chars = env->GetStringUTFChars(s.get(), nullptr);
                if (chars) {
                    text = chars;
                    env->ReleaseStringUTFChars(s.get(), chars);
                }
            }
        }
        // toString can throw as well; that second exception is dropped and the default text is
        // logged.
        env->ExceptionClear();
    }
    log("host: %s: %s", what.c_str(), text.c_str());
    return true;
}

// Uses String.getBytes because it yields standard UTF-8, whereas GetStringUTFChars yields the
// modified form. Null, empty and failed conversions all give an empty string.
std::string JniHost::utf8Of(JNIEnv* env, jstring s) {
    if (!s) return {};
    Local<jclass> stringClass(env, findClass(env, "java/lang/String"));
    if (!stringClass) return {};
    jmethodID getBytes = env->GetMethodID(stringClass.get(), "getBytes", "(Ljava/lang/String;)[B");
    if (clearException(env, "no String.getBytes") || !getBytes) return {};
    Local<jstring> charset(env, env->NewStringUTF("utf-8"));
    if (clearException(env, "cannot make a Java string") || !charset) return {};
    Local<jbyteArray> bytes(env, (jbyteArray)env->CallObjectMethod(s, getBytes, charset.get()));
    if (clearException(env, "String.getBytes(\"utf-8\") failed") || !bytes) return {};
    const jsize n = env->GetArrayLength(bytes.get());
    if (n <= 0) return {};
    jbyte* elements = env->GetByteArrayElements(bytes.get(), nullptr);
    if (clearException(env, "cannot read a byte array") || !elements) return {};
    std::string out(reinterpret_cast<const char*>(elements), (size_t)n);
    // JNI_ABORT frees the elements without copying them back, as they were only read.
    env->ReleaseByteArrayElements(bytes.get(), elements, JNI_ABORT);
    return out;
}

bool JniHost::hasStaticMethod(const std::string& className, const std::string& methodName,
                              const std::string& signature) {
    MethodInfo info;
    info.className = className;
    info.methodName = methodName;
    info.signature = signature;
    return findStaticMethod(info);
}

bool JniHost::findStaticMethod(MethodInfo& info) {
    JNIEnv* env = getEnv();
    if (!env) return false;
    Local<jclass> cls(env, findClass(env, info.className));
    if (!cls) return false;
    jmethodID id = env->GetStaticMethodID(cls.get(), info.methodName.c_str(), info.signature.c_str());
    if (clearQuietly(env) || !id) return false;
    // The id stays valid only while the class is loaded.
    info.handle = id;
    return true;
}

HostValue JniHost::callStaticMethod(const MethodInfo& method, const std::vector<HostArg>& args) {
    JNIEnv* env = getEnv();
    if (!env || !method.handle) return std::nullopt;
    // Only the method id is kept between calls, so the class is found again each time.
    Local<jclass> cls(env, findClass(env, method.className));
    if (!cls) return std::nullopt;
    auto id = static_cast<jmethodID>(const_cast<void*>(method.handle));

    // Arguments; the strings are deleted when `strings` goes.
    std::vector<jvalue> values(args.size());
    std::vector<std::unique_ptr<Local<jstring>>> strings;
    for (size_t i = 0; i < args.size(); ++i) {
        const HostArg& a = args[i];
        switch (a.type()) {
            case HostType::Int: values[i].i = a.asInt(); break;
            case HostType::Boolean: values[i].z = a.asBool() ? JNI_TRUE : JNI_FALSE; break;
            case HostType::Float: values[i].f = a.asFloat(); break;
            default: {
                jstring s = env->NewStringUTF(toModifiedUtf8(a.asString()).c_str());
                if (clearException(env, "cannot make a Java string for " + describe(method)) || !s) return std::nullopt;
                // Keeps the reference alive until the Java call is over; an early return frees
                // those made so far.
                strings.push_back(std::make_unique<Local<jstring>>(env, s));
                values[i].l = s;
                break;
            }
        }
    }
    const jvalue* argv = values.empty() ? nullptr : values.data();
    const std::string failed = describe(method) + " threw";
    switch (method.result) {
        case HostType::Void:
            env->CallStaticVoidMethodA(cls.get(), id, argv);
            clearException(env, failed);
            return std::nullopt;
        case HostType::Boolean: {
            jboolean b = env->CallStaticBooleanMethodA(cls.get(), id, argv);
            // The returned value is undefined after a throw, so it is dropped.
            if (clearException(env, failed)) return std::nullopt;
            return HostArg(b != JNI_FALSE);
        }
        case HostType::Int: {
            jint v = env->CallStaticIntMethodA(cls.get(), id, argv);
            if (clearException(env, failed)) return std::nullopt;
            return HostArg((int)v);
        }
        case HostType::Float: {
            jfloat v = env->CallStaticFloatMethodA(cls.get(), id, argv);
            if (clearException(env, failed)) return std::nullopt;
            return HostArg((float)v);
        }
        case HostType::String: {
            Local<jstring> s(env, (jstring)env->CallStaticObjectMethodA(cls.get(), id, argv));
            if (clearException(env, failed) || !s) return std::nullopt;
            std::string text = utf8Of(env, s.get());
            // Empty text is reported as no value, the same as a null string or a failed
            // conversion.
            if (text.empty()) return std::nullopt;
            return HostArg(std::move(text));
        }
    }
    return std::nullopt;
}

}  // namespace engine
