#include "content/app/AppDescriptor.h"

namespace content {

const std::string& appDescriptor() {
    // The namespace's last segment is the runtime version (33). The push environment is
    // the one <string> left after commented-out entries are dropped.
    static const std::string kText = R"(<?xml version="1.0" encoding="utf-8"?>
<application xmlns="urn:tovra:manifest/33">
  <id>tovra</id>
  <name>tovra</name>
  <versionNumber>2.1.0</versionNumber>
  <supportedProfiles>mobileDevice</supportedProfiles>
  <iPhone>
    <entitlements>
      <key>aps-environment</key>
      <!--<string>development</string>-->
      <string>production</string>
    </entitlements>
  </iPhone>
</application>
)";
    return kText;
}

}  // namespace content
