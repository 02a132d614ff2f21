// The Java host's side of the library: the host bridge over JNI to org.dusterkin.app.HostActivity.
#pragma once
#include <string>

namespace javahost {

// Installs the JNI backend of the host bridge for the VM the library runs in, tells HostActivity the
// save folder (its capture path lies in it) and gives it each frame's time after the frame (its
// reward video counts game time). False, with a log line, when there is no VM or no HostActivity.
bool installJavaHost(const std::string& saveDir);

}  // namespace javahost
