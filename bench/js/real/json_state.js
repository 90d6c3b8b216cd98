// A JSON-heavy widget state machine (ES5): a chat widget's state lives as JSON text between
// turns, as it would across a host boundary. Each turn parses the state, runs a reducer over a
// batch of action messages (themselves JSON texts: sends, edits, reactions, read marks, mode
// switches), derives a view model, and serializes both; the states move through a small
// machine of modes (idle, composing, sending, failed). The final state's digest is checked.
var state = JSON.stringify({
  mode: 'idle', draft: '', users: {}, messages: [], unread: 0, failures: 0, turn: 0
});
var seed = 11;
function random(n) { seed = (seed * 69069 + 1) % 4294967296; return seed % n; }
var WORDS = ['hello', 'widget', 'frame', 'layout', 'paint', 'ok', 'thanks', 'later', 'see', 'you',
             'soon', 'ship', 'it', 'now', 'why', 'not'];
function sentence(n) {
  var parts = [];
  for (var i = 0; i < n; i++) parts.push(WORDS[random(WORDS.length)]);
  return parts.join(' ');
}

var transitions = {
  idle: { type: 'composing', send: 'idle' },
  composing: { type: 'composing', send: 'sending', cancel: 'idle' },
  sending: { ack: 'idle', fail: 'failed' },
  failed: { retry: 'sending', cancel: 'idle' }
};

function reduce(s, action) {
  var next = transitions[s.mode][action.kind];
  switch (action.kind) {
    case 'join':
      s.users[action.user] = { name: action.name, seen: 0, reactions: 0 };
      break;
    case 'type':
      if (next) { s.draft += (s.draft ? ' ' : '') + action.text; s.mode = next; }
      break;
    case 'send':
      if (next === 'sending') {
        s.messages.push({ id: s.messages.length + 1, user: action.user, text: s.draft, reactions: {}, edited: false });
        s.draft = '';
        s.unread++;
      }
      if (next) s.mode = next;
      break;
    case 'ack': case 'retry': case 'cancel':
      if (next) s.mode = next;
      break;
    case 'fail':
      if (next) { s.mode = next; s.failures++; }
      break;
    case 'edit':
      var m = s.messages[action.index % (s.messages.length || 1)];
      if (m) { m.text = action.text; m.edited = true; }
      break;
    case 'react':
      var target = s.messages[action.index % (s.messages.length || 1)];
      if (target && s.users[action.user]) {
        target.reactions[action.emoji] = (target.reactions[action.emoji] || 0) + 1;
        s.users[action.user].reactions++;
      }
      break;
    case 'read':
      if (s.users[action.user]) { s.users[action.user].seen = s.messages.length; s.unread = 0; }
      break;
  }
  return s;
}

function viewModel(s) {
  var shown = s.messages.slice(-12);
  return {
    title: s.mode === 'failed' ? 'Not sent' : s.unread ? s.unread + ' new' : 'Chat',
    rows: shown.map(function (m) {
      var keys = Object.keys(m.reactions).sort();
      return { key: 'm' + m.id, who: (s.users[m.user] || { name: '?' }).name, text: m.text,
               badge: keys.map(function (k) { return k + m.reactions[k]; }).join(','), edited: m.edited };
    }),
    composing: s.mode === 'composing', draftLength: s.draft.length
  };
}

function makeActions(turn) {
  var out = [];
  if (turn < 6) out.push(JSON.stringify({ kind: 'join', user: 'u' + turn, name: 'User ' + turn }));
  var n = 6 + random(6);
  var kinds = ['type', 'type', 'send', 'ack', 'fail', 'retry', 'cancel', 'edit', 'react', 'react', 'read'];
  for (var i = 0; i < n; i++) {
    var kind = kinds[random(kinds.length)];
    out.push(JSON.stringify({ kind: kind, user: 'u' + random(6), text: sentence(1 + random(5)),
                              index: random(1000), emoji: ['+1', 'smile', 'eyes'][random(3)] }));
  }
  return out;
}

var digest = 0;
for (var turn = 0; turn < 1500; turn++) {
  var s = JSON.parse(state);
  var actions = makeActions(turn);
  for (var a = 0; a < actions.length; a++) s = reduce(s, JSON.parse(actions[a]));
  if (s.messages.length > 60) s.messages = s.messages.slice(-40);
  s.turn = turn;
  state = JSON.stringify(s);
  var view = JSON.stringify(viewModel(s));
  digest = (digest * 31 + view.length + state.length) % 1000000007;
}
var last = JSON.parse(state);
var answer = [digest, last.mode, last.messages.length, last.failures, Object.keys(last.users).length].join(' ');
if (answer !== '586118348 idle 43 282 6') throw new Error('json_state: ' + answer);
