#include "app_shell/bridge_script.h"

#include "app_shell/page_scripts.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Placeholders are $$NAME$$; values are inserted in one pass, so an inserted value is
// never scanned for placeholders again.
const char bridgeTemplate[] = R"js((function () {
  // A web view can finish a navigation inside an existing document (history API,
  // fragment). This script then runs again in the same document and rebinds the page
  // token to a fresh bridge object.
  'use strict';
  var isDesktop = $$IS_DESKTOP$$;
  var webOrigin = $$WEB_ORIGIN$$;
  var accountError = 'Could not verify the signed-in desktop account.';

  // A frame has no channel of its own: a frame of the web app posts through its top
  // document's, which only a document of the same origin may reach.
  function post(message) {
    try {
      var channel = window === window.top ? window.OlvaNative : window.top.OlvaNative;
      channel.postMessage(JSON.stringify(message));
    } catch (e) {}
  }

  function raise(name, detail) {
    window.dispatchEvent(new CustomEvent(name, {detail: detail}));
  }

  var desktop = {
    isApp: true,
    alwaysAsksForTerminal: true,
    isDesktop: isDesktop,
    platform: $$PLATFORM$$,
    version: $$VERSION$$,
    notify: function (title, body, url) {
      post({type: 'notify', title: String(title || ''), body: String(body || ''), url: url || location.href});
    },
    send: post
  };
  window.olvaDesktop = desktop;

  var computerPage = $$PAGE$$;

  function addComputerMembers() {
    function pagePost(type, fields) {
      var message = {type: type, page: computerPage};
      Object.keys(fields).forEach(function (key) { message[key] = fields[key]; });
      post(message);
    }

    function receiver(eventName) {
      return function (page, result) {
        if (page === computerPage) raise(eventName, result);
      };
    }

    function abortAfter(controller, ms) {
      return setTimeout(function () { controller.abort(); }, ms);
    }

    function accountOptions(signal) {
      var options = {cache: 'no-store', credentials: 'same-origin'};
      if (signal) options.signal = signal;
      return options;
    }

    // Binds computer permissions to the signed-in account and active workspace: a
    // digital person's display label alone is shared between installations.
    function workerScope(options) {
      return Promise.all([fetch('/api/auth/me', options), fetch('/api/org/active', options)])
        .then(function (responses) {
          if (!responses[0].ok || !responses[1].ok) throw new Error('account');
          return Promise.all([responses[0].json(), responses[1].json()]);
        })
        .then(function (bodies) {
          var account = bodies[0].user.id;
          var org = bodies[1].org_id;
          var accountValid = typeof account === 'number' || (typeof account === 'string' && account !== '');
          if (!accountValid || !(org === null || typeof org === 'string')) throw new Error('account');
          var text = JSON.stringify([location.origin, String(account), org]);
          return crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
        })
        .then(function (digest) {
          return Array.prototype.map.call(new Uint8Array(digest), function (byte) {
            return (byte < 16 ? '0' : '') + byte.toString(16);
          }).join('');
        });
    }

    var runningChecks = new Map();

    function postWorker(message, eventName) {
      var controller = new AbortController();
      var id = message.id;
      runningChecks.set(id, controller);
      var timer = abortAfter(controller, 7000);
      workerScope(accountOptions(controller.signal))
        .then(function (scope) {
          if (controller.signal.aborted) throw new Error('aborted');
          message.scope = scope;
          post(message);
        })
        .catch(function () {
          raise(eventName, {id: id, error: accountError});
        })
        .finally(function () {
          clearTimeout(timer);
          if (runningChecks.get(id) === controller) runningChecks.delete(id);
        });
    }

    // Typing in a terminal must not wait on the network for every key.
    var cachedScope = null;

    function recentScope() {
      var now = Date.now();
      if (cachedScope && now - cachedScope.at < 60000) return cachedScope.result;
      var controller = new AbortController();
      var timer = abortAfter(controller, 7000);
      var entry = {at: now, result: workerScope(accountOptions(controller.signal))};
      cachedScope = entry;
      entry.result.then(function () {
        clearTimeout(timer);
      }, function () {
        clearTimeout(timer);
        if (cachedScope === entry) cachedScope = null;
      });
      return entry.result;
    }

    var shellChain = Promise.resolve();

    if (isDesktop) {
      // Copilot runs in the app: the web app's Settings and Meetings pages show and
      // change it, and its permissions belong to the whole app, not to this page.
      var copilotAction = function (action, extra) {
        pagePost('copilot', Object.assign({action: action}, extra || {}));
      };
      var copilot = {
        state: $$COPILOT_STATE$$,
        setEnabled: function (on) { copilotAction(on ? 'on' : 'off'); },
        set: function (key, value) { copilotAction('set', {key: String(key), value: value}); },
        openSettings: function (section) {
          copilotAction('settings', {section: section === undefined || section === null ? 'copilot' : String(section)});
        },
        toggleOverlay: function () { copilotAction('overlay'); },
        toggleSession: function () { copilotAction('session'); },
        refresh: function () { copilotAction('refresh'); }
      };
      desktop.copilot = copilot;
      desktop.permissions = {
        get state() {
          var state = copilot.state;
          return (state && state.permissions) || {};
        },
        request: function (name) { copilotAction('permission', {name: String(name)}); },
        refresh: function () { copilotAction('refresh'); }
      };
    }

    if (desktop.platform === 'windows') {
      desktop.readAloud = function (id, text) { pagePost('read-aloud', {id: id, text: text}); };
      desktop.stopReadAloud = function (id) { pagePost('stop-read-aloud', {id: id}); };
      desktop.readAloudFinished = receiver('olva:read-aloud');
    }

    if (isDesktop) {
      desktop.personCompanion = function (id, scope, selection) {
        pagePost('person-companion', {id: id, scope: scope, selection: selection});
      };
      desktop.receivePersonCompanion = receiver('olva:person-companion');
      desktop.updatePersonPanel = function (scope, packet) {
        pagePost('person-panel', {scope: scope, packet: packet});
      };
    }

    desktop.chooseTextFile = function (id) { pagePost('choose-text-file', {id: id}); };
    desktop.receiveTextFile = receiver('olva:text-file');
    desktop.requestSystemSpecs = function (id) { pagePost('system-specs', {id: id}); };
    desktop.receiveSystemSpecs = receiver('olva:system-specs');
    desktop.openComputerSettings = function (workerId, name) {
      pagePost('computer-settings', {workerId: workerId, name: name});
    };
    desktop.workerModes = true;
    desktop.individualEnvironment = true;

    // Copilot opens its live socket natively and needs the same key and gateway
    // that the page uses.
    desktop.copilotCredentials = function (id) {
      var options = accountOptions(null);
      var body = function (response) { return response.ok ? response.json() : {}; };
      Promise.all([fetch('/api/config', options).then(body), fetch('/api/org/active', options).then(body)])
        .then(function (bodies) {
          var config = bodies[0];
          var org = bodies[1];
          pagePost('copilot-credentials', {
            id: id,
            wsUrl: config.wsUrl || '',
            token: config.authToken || '',
            orgId: typeof org.org_id === 'string' ? org.org_id : null
          });
        })
        .catch(function () {
          pagePost('copilot-credentials', {id: id});
        });
    };

    desktop.loadEnvironmentScope = function (id, includePeople) {
      var controller = new AbortController();
      var timer = abortAfter(controller, 7000);
      var options = accountOptions(controller.signal);
      var scope = null;
      var people = [];
      var loadPeople = function (offset) {
        return fetch('/api/agents?limit=1000&offset=' + offset, options)
          .then(function (response) {
            if (!response.ok) throw new Error('agents');
            return response.json();
          })
          .then(function (list) {
            if (!list || !Array.isArray(list.agents)) throw new Error('agents');
            list.agents.forEach(function (agent) {
              if (agent && typeof agent.id === 'string' && typeof agent.name === 'string') {
                people.push([agent.id, agent.name]);
              }
            });
            var next = offset + list.agents.length;
            if (list.agents.length > 0 && next < list.total) return loadPeople(next);
          });
      };
      workerScope(options)
        .then(function (first) {
          scope = first;
          if (!includePeople) return;
          return loadPeople(0)
            .then(function () { return workerScope(options); })
            .then(function (again) {
              if (again !== scope) throw new Error('scope');
            });
        })
        .then(function () {
          pagePost('environment-scope', {id: id, scope: scope, people: people});
        }, function () {
          pagePost('environment-scope', {id: id});
        })
        .finally(function () {
          clearTimeout(timer);
        });
    };

    desktop.workspaceEnvironment = function (id, worker, choose, mode, clear, open, address) {
      var activation = navigator.userActivation;
      if (open === 'browser' && !(activation && activation.isActive)) {
        raise('olva:environment', {id: id, error: 'Open the browser from the Environment panel.'});
        return;
      }
      postWorker({
        type: 'workspace-environment', page: computerPage, id: id, worker: worker, choose: choose === true,
        mode: mode, clear: clear === true, open: open, address: address
      }, 'olva:environment');
    };

    desktop.liveShell = true;
    desktop.sharedTerminals = true;
    desktop.worktrees = true;

    // Shell messages leave the page one at a time, in call order.
    desktop.shell = function (action, worker, text, terminal) {
      var message = {
        type: 'shell', page: computerPage, id: crypto.randomUUID(), worker: worker, action: action,
        text: text, terminal: terminal
      };
      shellChain = shellChain
        .then(function () {
          return recentScope().then(function (scope) {
            message.scope = scope;
            post(message);
          }, function () {
            raise('olva:shell', {worker: worker, terminal: terminal, event: 'error', message: accountError});
          });
        })
        .catch(function () {});
    };
    desktop.receiveShell = receiver('olva:shell');
    desktop.receiveEnvironment = receiver('olva:environment');

    desktop.requestTerminal = function (id, worker, command, reason) {
      postWorker({type: 'terminal', page: computerPage, id: id, worker: worker, command: command, reason: reason},
        'olva:terminal');
    };
    desktop.requestVoiceTerminal = function (id, worker, command, reason) {
      postWorker({type: 'voice-terminal', page: computerPage, id: id, worker: worker, command: command,
        reason: reason}, 'olva:terminal');
    };
    desktop.cancelVoiceTerminal = function (id) {
      var running = runningChecks.get(id);
      if (running) running.abort();
      pagePost('cancel-voice-terminal', {id: id});
    };
    desktop.terminalProgress = receiver('olva:terminal-progress');
    desktop.receiveTerminal = receiver('olva:terminal');

    installEnvironmentButton();
  }

  // Hosted Team headers that predate the Files and Terminal tabs have an
  // "Environment" button that must open the native environment panel.
  function installEnvironmentButton() {
    if (window.__olvaEnvironmentClick) return;
    window.__olvaEnvironmentClick = true;
    document.addEventListener('click', function (event) {
      if (!event.isTrusted || !(event.target instanceof Element)) return;
      var button = event.target.closest('button');
      if (!button || button.hasAttribute('data-workspace-tools') || !button.hasAttribute('aria-pressed')) return;
      var aside = button.closest('aside');
      var label = aside && aside.getAttribute('aria-label');
      if (label !== 'Agent conversations' && label !== 'Workspace') return;
      if ((button.textContent || '').trim() !== 'Environment') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      var header = button.closest('header');
      var heading = header && header.querySelector('h3');
      var name = heading ? (heading.textContent || '').trim() : null;
      var bridge = window.olvaDesktop;
      if (bridge && typeof bridge.openComputerSettings === 'function') bridge.openComputerSettings(null, name);
    }, true);
  }

  if (computerPage && window === window.top && location.origin === webOrigin) addComputerMembers();

  if (isDesktop) {
    var OlvaNotification = function (title, options) {
      post({type: 'notify', title: String(title || ''), body: String((options && options.body) || ''), url: location.href});
    };
    OlvaNotification.permission = 'granted';
    OlvaNotification.requestPermission = function (callback) {
      if (typeof callback === 'function') callback('granted');
      return Promise.resolve('granted');
    };
    OlvaNotification.prototype.close = function () {};
    window.Notification = OlvaNotification;
  }

  window.dispatchEvent(new Event('olva:app-ready'));
})();
)js";

const char channelScript[] = R"js((function () {
  // Posts made before the channel connects wait here, in order.
  if (window.OlvaNative) return;
  var queue = [];
  var target = null;
  var maxQueued = 10000;

  function deliver(text) {
    try {
      target.postMessage(text);
    } catch (e) {}
  }

  Object.defineProperty(window, 'OlvaNative', {
    value: Object.freeze({
      postMessage: function (text) {
        text = String(text);
        if (target) deliver(text);
        else if (queue.length < maxQueued) queue.push(text);
      }
    }),
    configurable: false,
    writable: false
  });

  var attempts = 0;
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel !== 'function') {
      if (++attempts <= 200) setTimeout(connect, 25);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      target = channel.objects.OlvaNative;
      if (!target) return;
      var pending = queue;
      queue = [];
      pending.forEach(deliver);
    });
  }
  connect();
})();
)js";

QString fill(const QString &pattern, const QHash<QString, QString> &values)
{
    static const QRegularExpression placeholder(QStringLiteral(R"(\$\$([A-Z_]+)\$\$)"));
    QString script;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const auto match = it.next();
        script += QStringView(pattern).mid(from, match.capturedStart() - from);
        script += values.value(match.captured(1));
        from = match.capturedEnd();
    }
    script += QStringView(pattern).mid(from);
    return script;
}
} // namespace

QString bridgeScript(const BridgeValues &values)
{
    using PageScripts::jsonLiteral;
    const QHash<QString, QString> inserted {
        { QStringLiteral("IS_DESKTOP"), values.isDesktop ? QStringLiteral("true") : QStringLiteral("false") },
        { QStringLiteral("WEB_ORIGIN"), jsonLiteral(values.webOrigin) },
        { QStringLiteral("PLATFORM"), jsonLiteral(values.platform) },
        { QStringLiteral("VERSION"), jsonLiteral(values.version) },
        { QStringLiteral("PAGE"), values.pageToken ? jsonLiteral(*values.pageToken) : QStringLiteral("null") },
        { QStringLiteral("COPILOT_STATE"), jsonLiteral(values.copilotState) },
    };
    return fill(QString::fromUtf8(bridgeTemplate), inserted);
}

QString documentCreationScript()
{
    return QString::fromUtf8(channelScript);
}
