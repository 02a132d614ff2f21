/*
 * Checks calls to static host methods against their JNI-style signatures and passes them to the
 * installed backend. A caller first fills a MethodInfo through getStaticMethodInfo, then hands it
 * to call, and turns the optional answer into a plain value with toBool, toInt or toString.
 * Mismatches are logged through reportOnce, whose set of seen keys keeps a call repeated every
 * frame from flooding the log. In the other direction, callbacks from the host are queued with the
 * scheduler.
 */
#include "engine/host_bridge.h"

#include "engine/log.h"
#include "engine/scheduler.h"

namespace engine {

const char* hostTypeName(HostType t) {
    switch (t) {
        case HostType::Void: return "void";
        case HostType::Int: return "int";
        case HostType::Boolean: return "boolean";
        case HostType::Float: return "float";
        case HostType::String: return "String";
    }
    return "?";
}

HostType HostArg::type() const {
    // The numbers are positions in the variant, so reordering its alternatives means changing
    // these cases too.
    switch (_v.index()) {
        case 0: return HostType::Int;
        case 1: return HostType::Boolean;
        case 2: return HostType::Float;
        default: return HostType::String;
    }
}

std::string HostArg::toString() const {
    switch (type()) {
        case HostType::Int: return std::to_string(asInt());
        case HostType::Boolean: return asBool() ? "true" : "false";
        // "%g" drops trailing zeros, so 2.0f prints as 2 and looks like an int in the log.
        case HostType::Float: return formatString("%g", (double)asFloat());
        default: return "\"" + asString() + "\"";
    }
}

// Reads "(ILjava/lang/String;)Z" as parameters Int and String with result Boolean. On failure,
// params may still hold the kinds read before the bad one.
bool parseHostSignature(const std::string& sig, std::vector<HostType>& params, HostType& result) {
    static const std::string kString = "Ljava/lang/String;";
    params.clear();
    if (sig.empty() || sig[0] != '(') return false;
    size_t i = 1;
    // Reads one kind at i; `allowVoid` only for the result.
    auto one = [&](bool allowVoid, HostType& t) {
        if (i >= sig.size()) return false;
        switch (sig[i]) {
            case 'I': t = HostType::Int; ++i; return true;
            case 'Z': t = HostType::Boolean; ++i; return true;
            case 'F': t = HostType::Float; ++i; return true;
            case 'V':
                if (!allowVoid) return false;
                t = HostType::Void;
                ++i;
                return true;
            case 'L':
                // String is the one class accepted; a cut-off name fails the comparison as well.
                if (sig.compare(i, kString.size(), kString) != 0) return false;
                t = HostType::String;
                i += kString.size();
                return true;
            default: return false;
        }
    };
    while (i < sig.size() && sig[i] != ')') {
        HostType t;
        if (!one(false, t)) return false;
        params.push_back(t);
    }
    // The loop also stops at the end of the text, which means the closing parenthesis is absent.
    if (i >= sig.size()) return false;
    ++i;  // ')'
    if (!one(true, result)) return false;
    // Text left after the result, as in "()VV", makes the signature invalid.
    return i == sig.size();
}

HostBridge& HostBridge::getInstance() {
    static HostBridge b;
    return b;
}

// Takes ownership and destroys the previous backend. Handles stored in a MethodInfo belong to the
// backend that filled them, so look methods up again after a swap.
void HostBridge::setBackend(std::unique_ptr<HostBackend> backend) { _backend = std::move(backend); }

void HostBridge::reset() {
    _backend.reset();
    // Forgetting the keys lets the same problem be logged again with the next backend.
    _reported.clear();
}

void HostBridge::reportOnce(const std::string& key, const std::string& line) {
    // insert().second is true only for a new key. The "%s" keeps percent signs in the line from
    // being read as formats.
    if (_reported.insert(key).second) log("%s", line.c_str());
}

bool HostBridge::getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                                     const char* signature) {
    // Starting afresh keeps a reused info from carrying an old handle or found flag into a failed
    // lookup.
    info = MethodInfo();
    info.className = className ? className : "";
    info.methodName = methodName ? methodName : "";
    info.signature = signature ? signature : "";
    std::string key = info.className + "." + info.methodName + info.signature;
    if (!parseHostSignature(info.signature, info.params, info.result)) {
        reportOnce(key, formatString("host: bad signature \"%s\" for %s.%s", info.signature.c_str(),
                                     info.className.c_str(), info.methodName.c_str()));
        return false;
    }
    // The backend receives info by reference and may store its own handle in it.
    if (!_backend || !_backend->findStaticMethod(info)) {
        reportOnce(key, formatString("host: no static method %s.%s %s", info.className.c_str(),
                                     info.methodName.c_str(), info.signature.c_str()));
        return false;
    }
    info.found = true;
    return true;
}

// No value can mean a method that was not found, a refused call, a void result or a backend that
// gave no answer; the caller can't tell them apart.
HostValue HostBridge::call(const MethodInfo& info, HostType expected, const std::vector<HostArg>& args) {
    if (!info.found || !_backend) return std::nullopt;
    // The prefix separates these keys from those of failed lookups. A wrong result kind and wrong
    // arguments share one key, so only the first is logged.
    std::string key = "call " + info.className + "." + info.methodName + info.signature;
    if (info.result != expected) {
        reportOnce(key, formatString("host: %s %s returns %s, called for %s; not called", info.methodName.c_str(),
                                     info.signature.c_str(), hostTypeName(info.result), hostTypeName(expected)));
        return std::nullopt;
    }
    bool match = args.size() == info.params.size();
    // Testing match first keeps i within params when the sizes differ. Kinds must be equal: an Int
    // is not converted for a Float parameter.
    for (size_t i = 0; match && i < args.size(); ++i) match = args[i].type() == info.params[i];
    if (!match) {
        std::string got;
        for (const HostArg& a : args) got += std::string(got.empty() ? "" : ",") + hostTypeName(a.type());
        reportOnce(key, formatString("host: %s %s called with (%s); not called", info.methodName.c_str(),
                                     info.signature.c_str(), got.c_str()));
        return std::nullopt;
    }
    return _backend->callStaticMethod(info, args);
}

// Accepts an Int too, with nonzero as true. No value reads as false without a log line.
bool HostBridge::toBool(const MethodInfo& info, const HostValue& v) {
    if (!v) return false;
    if (v->type() == HostType::Boolean) return v->asBool();
    if (v->type() == HostType::Int) return v->asInt() != 0;
    // The key holds just the method name and is shared by the three converters, so a method's
    // wrong-kind answers are logged once.
    reportOnce("answer " + info.methodName, formatString("host: %s answered %s, not a boolean",
                                                         info.methodName.c_str(), v->toString().c_str()));
    return false;
}

int HostBridge::toInt(const MethodInfo& info, const HostValue& v) {
    if (!v) return 0;
    if (v->type() == HostType::Int) return v->asInt();
    if (v->type() == HostType::Boolean) return v->asBool() ? 1 : 0;
    reportOnce("answer " + info.methodName, formatString("host: %s answered %s, not an int",
                                                         info.methodName.c_str(), v->toString().c_str()));
    return 0;
}

std::string HostBridge::toString(const MethodInfo& info, const HostValue& v) {
    if (!v) return {};
    if (v->type() == HostType::String) return v->asString();
    reportOnce("answer " + info.methodName, formatString("host: %s answered %s, not a text",
                                                         info.methodName.c_str(), v->toString().c_str()));
    return {};
}

void HostBridge::postNativeCallback(std::function<void()> f) {
    if (!f) {
        log("host: empty native callback ignored");
        return;
    }
    // Queued instead of run here, because the host may call from a thread other than the game's.
    Scheduler::getInstance().performInGameThread(std::move(f));
}

}  // namespace engine
