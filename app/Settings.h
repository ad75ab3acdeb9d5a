#pragma once
// Where settings come from: flags win over the environment (TOVRA_AD_HOST,
// TOVRA_PUSH_HOST, TOVRA_WEB_HOST, TOVRA_DATA_DIR), the environment over the config file
// ($XDG_CONFIG_HOME/tovra/tovra.conf, or --config FILE: "key = value" lines with the keys
// ad_host, push_host, web_host, data_dir; '#' starts a comment).
#include <map>
#include <string>

#include "app/Options.h"
#include "game/shell/ServerSettings.h"

struct ResolvedSettings {
    ServerSettings servers;
    std::string dataDir;
};

// A settings file's text: "key = value" lines with the keys above, '#' starting a comment,
// every value not empty. `name` names the file in messages. False with a one-line message
// naming the line (and quoting it).
bool parseSettingsText(const std::string& name, const std::string& text, std::map<std::string, std::string>& out,
                       std::string& error);

// On error returns false with a one-line message naming the problem.
bool resolveSettings(const Options& options, ResolvedSettings& out, std::string& error);
