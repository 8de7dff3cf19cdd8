#pragma once

#include "computer/agent_terminals.h"
#include "computer/computer_settings.h"
#include "computer/live_shell.h"
#include "config/preferences_store.h"
#include "fake_computer_page.h"
#include "support/test_env.h"
#include "terminal_test_support.h"

#include <QTemporaryDir>

namespace {
const QString kScope = QString(64, u'e');
const QString kLabel = QStringLiteral("Ada (7f3c)");
} // namespace

// One digital person, "Ada (7f3c)", with bash terminals in a folder of its own, its
// computer settings and the page it answers; state lives in a temporary home.
struct PersonTerminalWorld {
    TempHome m_home;
    ScopedEnv m_tmp{"TMPDIR", m_home.path().toLocal8Bit()};
    ScopedEnv m_shell{"SHELL", "/bin/bash"};
    QTemporaryDir m_work;
    PreferencesStore m_store{m_home.preferencesPath()};
    ComputerSettings m_settings{m_store};
    AgentTerminals m_terminals;
    FakeComputerPage m_page;
    LiveShell m_live{m_page, &m_settings, m_terminals};
    QString m_key = ComputerSettings::personKey(kScope, QStringLiteral("7f3c"));
};
