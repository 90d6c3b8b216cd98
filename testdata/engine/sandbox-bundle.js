/* kelvarn version=0.6.5 protocol=1 profile=1 sdk=1 */
// The demo's sandbox bundle: it gives a widget the DOM it is written against, as the messenger's
// bundle does, and speaks only the engine's protocol. It keeps the host functions the engine
// registers before it runs (the engine deletes the globals right after), defines __zwDispatch
// and hands out the widget's inline scripts one at a time through "nextScript".
//
// The widget's markup is parsed into the bundle's own node tree at "boot": html, head and body
// are adopted with their attributes and every other node is created with DOM operations, so the
// first batch (sent at the boot's end of tick, before any script runs) holds the whole initial
// document. Afterwards every change a script makes becomes operations of the batch sent at the
// end of its tick. A node exists in the shadow document exactly while it is in the bundle's
// connected tree: an insertion under a connected parent creates it (with a fresh id), a removal
// sends "rm". What the shadow document refuses never leaves the bundle: event handler attributes,
// script URLs, elements that run or load foreign content, invalid names.
//
// Layout answers (getBoundingClientRect, getComputedStyle, matchMedia, measureText) come from
// the renderer through the synchronous "query" host call. Canvas drawing becomes "canvas"
// operations whose commands are batched per canvas and per tick. The SDK object ZelkoraWidget
// (docs/sdk.md lists its members) makes its calls "bridge" host calls and reads what the boot
// payload and the later ticks carried.
(function (g) {
  'use strict';
  const host = g.__host;
  const call = (method, value) => host(method, typeof value === 'string' ? value : JSON.stringify(value));

  // --- Limits ----------------------------------------------------------------------------------
  const kMaxOpsPerBatch = 20000;      // well under the shadow document's 200,000 per batch
  const kMaxParseDepth = 512;         // markup nested deeper is flattened at this depth
  const kMaxSelectorLength = 4096;

  // --- Errors ----------------------------------------------------------------------------------
  class DOMException extends Error {
    constructor(message, name) {
      super(message);
      this.name = name || 'Error';
    }
  }
  const fail = (name, message) => { throw new DOMException(message, name); };

  // --- Operations ------------------------------------------------------------------------------
  let ops = [];
  function op(o) { ops.push(o); }
  function flushOps() {
    while (ops.length > 0) {
      const batch = ops.length > kMaxOpsPerBatch ? ops.slice(0, kMaxOpsPerBatch) : ops;
      ops = ops.length > kMaxOpsPerBatch ? ops.slice(kMaxOpsPerBatch) : [];
      call('ops', batch);
    }
  }
  // A layout answer is of the document as the script has made it so far: the operations of the
  // tick go first, so that a read forces style and layout of what was just inserted or changed, as
  // a browser's does (a transition then starts from the style that read saw).
  function query(q) {
    flushOps();
    flushAnims();
    const answer = host('query', JSON.stringify(q));
    if (typeof answer !== 'string' || answer === '') return null;
    try {
      const parsed = JSON.parse(answer);
      return parsed !== null && typeof parsed === 'object' && 'error' in parsed ? null : parsed;
    } catch (e) {
      return null;
    }
  }

  // --- Names and refusals ----------------------------------------------------------------------
  // What a browser takes as a name, and the stricter names the shadow document takes.
  const kNameRe = /^[A-Za-z][^\t\n\f\r />\u0000]*$/;
  const kAttrNameRe = /^[^\t\n\f\r />"'=\u0000]+$/;
  const kShadowTagRe = /^[A-Za-z][A-Za-z0-9-]{0,63}$/;
  const kShadowAttrRe = /^[A-Za-z_:][A-Za-z0-9._:-]{0,63}$/;
  const kShadowPropertyRe = /^(--|-)?[A-Za-z0-9_-]{1,128}$/;
  const isEventHandlerName = (n) => n.length >= 2 && (n[0] === 'o' || n[0] === 'O') && (n[1] === 'n' || n[1] === 'N');
  // Elements that run or load foreign content stay in the bundle's tree and never reach the
  // shadow document; so do the form controls, which the widget profile leaves out (forms,
  // progress bars and meters): the widget's script still finds and changes them, and the
  // renderer never draws them.
  const kUnsentTags = new Set(['script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet',
                                'portal', 'fencedframe', 'base', 'meta', 'link',
                                'input', 'select', 'option', 'optgroup', 'textarea', 'datalist',
                                'fieldset', 'progress', 'meter']);
  const kUrlAttrs = new Set(['href', 'src', 'action', 'formaction', 'xlink:href', 'poster', 'data',
                             'background', 'srcset']);
  function isScriptUrl(v) {
    const s = String(v).replace(/[\u0000-\u0020]+/g, '').toLowerCase();
    return s.startsWith('javascript:') || s.startsWith('vbscript:');
  }
  // Whether an attribute may reach the shadow document.
  function sendableAttr(name, value) {
    if (isEventHandlerName(name) || !kShadowAttrRe.test(name)) return false;
    return !(kUrlAttrs.has(name.toLowerCase()) && isScriptUrl(value));
  }

  // --- Style declarations ----------------------------------------------------------------------
  // "a: b; c: d !important" as [name, value, important] triples; semicolons inside brackets and
  // quotes do not split.
  function parseDeclarations(text) {
    const out = [];
    const s = String(text);
    let depth = 0;
    let quote = '';
    let start = 0;
    const take = (part) => {
      const colon = part.indexOf(':');
      if (colon < 0) return;
      let name = part.slice(0, colon).trim();
      let value = part.slice(colon + 1).trim();
      if (name === '') return;
      if (!name.startsWith('--')) name = name.toLowerCase();
      let important = false;
      const bang = /!\s*important\s*$/i.exec(value);
      if (bang) {
        important = true;
        value = value.slice(0, bang.index).trim();
      }
      setDeclaration(out, name, value, important);
    };
    for (let i = 0; i < s.length; i++) {
      const c = s[i];
      if (quote) {
        if (c === '\\') i++;
        else if (c === quote) quote = '';
      } else if (c === '"' || c === "'") {
        quote = c;
      } else if (c === '(') {
        depth++;
      } else if (c === ')') {
        if (depth > 0) depth--;
      } else if (c === ';' && depth === 0) {
        take(s.slice(start, i));
        start = i + 1;
      }
    }
    take(s.slice(start));
    return out;
  }
  function setDeclaration(list, name, value, important) {
    for (let i = 0; i < list.length; i++) {
      if (list[i][0] === name) {
        if (value === '') list.splice(i, 1);
        else list[i] = [name, value, important];
        return;
      }
    }
    if (value !== '') list.push([name, value, important]);
  }
  function declarationsText(list) {
    let out = '';
    for (const [n, v, imp] of list) out += (out ? ' ' : '') + n + ': ' + v + (imp ? ' !important' : '') + ';';
    return out;
  }
  const kebab = (camel) => {
    if (camel === 'cssFloat') return 'float';
    const k = camel.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    return /^(webkit|moz|ms)-/.test(k) ? '-' + k : k;
  };

  // --- Nodes -----------------------------------------------------------------------------------
  const ELEMENT = 1, TEXT = 3, COMMENT = 8, DOCUMENT = 9, FRAGMENT = 11;
  let nextNodeId = 1;
  const byId = new Map();          // shadow id -> node, for the nodes the shadow document holds
  const listenedTypes = new Set();

  class EventTarget {
    addEventListener(type, fn, options) {
      if (typeof fn !== 'function' && !(fn && typeof fn.handleEvent === 'function')) return;
      const capture = options === true || !!(options && typeof options === 'object' && options.capture);
      const once = !!(options && typeof options === 'object' && options.once);
      type = String(type);
      if (!this._listeners) this._listeners = new Map();
      let list = this._listeners.get(type);
      if (!list) this._listeners.set(type, list = []);
      for (const l of list) if (l.fn === fn && l.capture === capture) return;
      list.push({ fn, capture, once, removed: false });
      // An animation's events are the bundle's own; the renderer sends none of them.
      if (!(this instanceof Animation)) listen(type);
    }
    removeEventListener(type, fn, options) {
      const capture = options === true || !!(options && typeof options === 'object' && options.capture);
      const list = this._listeners && this._listeners.get(String(type));
      if (!list) return;
      for (let i = 0; i < list.length; i++) {
        if (list[i].fn === fn && list[i].capture === capture) {
          list[i].removed = true;
          list.splice(i, 1);
          return;
        }
      }
    }
    dispatchEvent(event) {
      if (!(event instanceof Event)) {
        throw new TypeError("Failed to execute 'dispatchEvent' on 'EventTarget': parameter 1 is not of type 'Event'.");
      }
      if (event[kEventState].dispatching) fail('InvalidStateError', "Failed to execute 'dispatchEvent' on 'EventTarget': The event is already being dispatched.");
      dispatch(this, event);
      return !event[kEventState].canceled;
    }
  }

  const nodeOf = (n) => {
    if (!(n instanceof Node)) throw new TypeError('Illegal invocation');
    return n;
  };
  class Node extends EventTarget {
    constructor(type) {
      super();
      this.nodeType = type;
      this._parent = null;
      this._first = null;
      this._last = null;
      this._prev = null;
      this._next = null;
      this._id = 0;              // the shadow id while the node is sent, else 0
    }
    // The tree accessors answer for nodes only, as a browser's do ("Illegal invocation").
    get parentNode() { return nodeOf(this)._parent; }
    get parentElement() { const p = nodeOf(this)._parent; return p && p.nodeType === ELEMENT ? p : null; }
    get firstChild() { return nodeOf(this)._first; }
    get lastChild() { return nodeOf(this)._last; }
    get previousSibling() { return nodeOf(this)._prev; }
    get nextSibling() { return nodeOf(this)._next; }
    get childNodes() {
      const out = [];
      for (let c = nodeOf(this)._first; c; c = c._next) out.push(c);
      return nodeList(out);
    }
    get ownerDocument() { return this.nodeType === DOCUMENT ? null : document; }
    get isConnected() {
      let n = this;
      while (n._parent) n = n._parent;
      return n === document;
    }
    hasChildNodes() { return this._first !== null; }
    contains(other) {
      for (let n = other; n; n = n._parent) if (n === this) return true;
      return false;
    }
    getRootNode() {
      let n = this;
      while (n._parent) n = n._parent;
      return n;
    }
    get textContent() {
      if (this.nodeType === TEXT || this.nodeType === COMMENT) return this._data;
      if (this.nodeType === DOCUMENT) return null;
      let out = '';
      walk(this, (n) => { if (n.nodeType === TEXT) out += n._data; });
      return out;
    }
    set textContent(v) {
      const text = v === null || v === undefined ? '' : String(v);
      if (this.nodeType === TEXT || this.nodeType === COMMENT) return setData(this, text);
      // One text child keeps its node and takes the text: one "data" operation.
      const only = this._first;
      if (text !== '' && only && only === this._last && only.nodeType === TEXT) return setData(only, text);
      removeAllChildren(this);
      if (text !== '') insert(this, new Text(text), null);
      styleChanged(this);
    }
    get nodeValue() { return this.nodeType === TEXT || this.nodeType === COMMENT ? this._data : null; }
    set nodeValue(v) { if (this.nodeType === TEXT || this.nodeType === COMMENT) setData(this, String(v)); }
    appendChild(node) {
      checkNodeArguments(this, 'appendChild', node);
      return insert(this, node, null, 'appendChild');
    }
    insertBefore(node, ref) {
      checkNodeArguments(this, 'insertBefore', node, ref === undefined ? null : ref);
      return insert(this, node, ref === undefined ? null : ref, 'insertBefore');
    }
    removeChild(node) {
      checkNodeArguments(this, 'removeChild', node);
      if (node._parent !== this) fail('NotFoundError', "Failed to execute 'removeChild' on 'Node': The node to be removed is not a child of this node.");
      remove(node);
      return node;
    }
    replaceChild(node, old) {
      checkNodeArguments(this, 'replaceChild', node, old);
      if (!(old instanceof Node)) throw notOfType('replaceChild', 'Node', 2, 'Node');
      if (old._parent !== this) fail('NotFoundError', "Failed to execute 'replaceChild' on 'Node': The node to be replaced is not a child of this node.");
      if (node === old) return old;
      const ref = old._next === node ? node._next : old._next;
      insertionCheck(this, node, null, 'replaceChild');
      remove(old);
      insert(this, node, ref, 'replaceChild');
      return old;
    }
    cloneNode(deep) { return clone(this, !!deep); }
    // ParentNode
    get children() {
      const out = [];
      for (let c = nodeOf(this)._first; c; c = c._next) if (c.nodeType === ELEMENT) out.push(c);
      return htmlCollection(out);
    }
    get childElementCount() {
      let k = 0;
      for (let c = this._first; c; c = c._next) if (c.nodeType === ELEMENT) k++;
      return k;
    }
    get firstElementChild() {
      for (let c = this._first; c; c = c._next) if (c.nodeType === ELEMENT) return c;
      return null;
    }
    get lastElementChild() {
      for (let c = this._last; c; c = c._prev) if (c.nodeType === ELEMENT) return c;
      return null;
    }
    get nextElementSibling() {
      for (let c = this._next; c; c = c._next) if (c.nodeType === ELEMENT) return c;
      return null;
    }
    get previousElementSibling() {
      for (let c = this._prev; c; c = c._prev) if (c.nodeType === ELEMENT) return c;
      return null;
    }
    append(...nodes) { for (const n of nodes) insert(this, toNode(n), null); }
    prepend(...nodes) {
      const ref = this._first;
      for (const n of nodes) insert(this, toNode(n), ref);
    }
    replaceChildren(...nodes) {
      const list = nodes.map(toNode);
      removeAllChildren(this);
      for (const n of list) insert(this, n, null);
      styleChanged(this);
    }
    // ChildNode
    remove() { if (this._parent) remove(this); }
    before(...nodes) {
      const p = this._parent;
      if (!p) return;
      for (const n of nodes) insert(p, toNode(n), this);
    }
    after(...nodes) {
      const p = this._parent;
      if (!p) return;
      let ref = this._next;
      while (ref && nodes.includes(ref)) ref = ref._next;
      for (const n of nodes) insert(p, toNode(n), ref);
    }
    replaceWith(...nodes) {
      const p = this._parent;
      if (!p) return;
      let ref = this._next;
      while (ref && nodes.includes(ref)) ref = ref._next;
      remove(this);
      for (const n of nodes) insert(p, toNode(n), ref);
    }
    querySelector(selectors) { return select(this, selectors, true)[0] || null; }
    querySelectorAll(selectors) { return nodeList(select(this, selectors, false)); }
    getElementsByTagName(tag) {
      const name = String(tag).replace(/[^\w-]/g, '');
      return htmlCollection(tag === '*' ? select(this, '*', false) : name === '' ? [] : select(this, name, false));
    }
    getElementsByClassName(names) {
      const list = String(names).trim().split(/\s+/).filter(Boolean);
      const out = [];
      if (list.length > 0) walk(this, (n) => { if (n !== this && n.nodeType === ELEMENT && list.every((c) => hasClass(n, c))) out.push(n); });
      return htmlCollection(out);
    }
    // The relation of `other` to this node in tree order: DOCUMENT_POSITION_* bits.
    compareDocumentPosition(other) {
      if (!(other instanceof Node)) throw notOfType('compareDocumentPosition', 'Node', 1, 'Node');
      if (other === this) return 0;
      const up = (n) => { const chain = []; for (; n; n = n._parent) chain.push(n); return chain; };
      const mine = up(this), theirs = up(other);
      if (mine[mine.length - 1] !== theirs[theirs.length - 1]) {
        // Disconnected: an order of its own that stays the same for the two nodes.
        return kDisconnected | kImplementationSpecific | (nodeSerial(this) < nodeSerial(other) ? kFollowing : kPreceding);
      }
      if (mine.includes(other)) return kContains | kPreceding;
      if (theirs.includes(this)) return kContainedBy | kFollowing;
      // Below the nearest common ancestor the two chains part at siblings; the earlier one precedes.
      let i = mine.length - 1, j = theirs.length - 1;
      while (mine[i - 1] === theirs[j - 1]) { i--; j--; }
      for (let s = mine[i - 1]._next; s; s = s._next) if (s === theirs[j - 1]) return kFollowing;
      return kPreceding;
    }
    isSameNode(other) { return other === this; }
  }
  const toNode = (n) => (n instanceof Node ? n : new Text(String(n)));
  // A node method's receiver and node arguments as a browser checks them: the receiver is a
  // node, the first argument a node, the second a node or null.
  function checkNodeArguments(self, method, node, second) {
    if (!(self instanceof Node)) throw new TypeError('Illegal invocation');
    if (!(node instanceof Node)) throw notOfType(method, 'Node', 1, 'Node');
    if (arguments.length > 3 && second !== null && !(second instanceof Node)) throw notOfType(method, 'Node', 2, 'Node');
  }
  const kNodeTypes = { ELEMENT_NODE: 1, ATTRIBUTE_NODE: 2, TEXT_NODE: 3, CDATA_SECTION_NODE: 4,
    PROCESSING_INSTRUCTION_NODE: 7, COMMENT_NODE: 8, DOCUMENT_NODE: 9, DOCUMENT_TYPE_NODE: 10,
    DOCUMENT_FRAGMENT_NODE: 11 };
  const kDisconnected = 1, kPreceding = 2, kFollowing = 4, kContains = 8, kContainedBy = 16, kImplementationSpecific = 32;
  const kPositions = { DOCUMENT_POSITION_DISCONNECTED: kDisconnected, DOCUMENT_POSITION_PRECEDING: kPreceding,
    DOCUMENT_POSITION_FOLLOWING: kFollowing, DOCUMENT_POSITION_CONTAINS: kContains,
    DOCUMENT_POSITION_CONTAINED_BY: kContainedBy, DOCUMENT_POSITION_IMPLEMENTATION_SPECIFIC: kImplementationSpecific };
  for (const table of [kNodeTypes, kPositions]) {
    for (const name in table) {
      Object.defineProperty(Node, name, { value: table[name], enumerable: true });
      Object.defineProperty(Node.prototype, name, { value: table[name], enumerable: true });
    }
  }
  // A serial number per node, given at the first comparison of two disconnected nodes.
  const serials = new WeakMap();
  let nextSerial = 1;
  function nodeSerial(n) {
    let k = serials.get(n);
    if (k === undefined) serials.set(n, k = nextSerial++);
    return k;
  }

  // The lists of nodes a read gives: a NodeList (childNodes, querySelectorAll) or an
  // HTMLCollection of elements (children, getElementsBy...), each a snapshot of the tree at the
  // read. Neither is constructed by script.
  const kListMaker = Symbol('list maker');
  class NodeList {
    constructor(key) { if (key !== kListMaker) throw new TypeError("Failed to construct 'NodeList': Illegal constructor"); }
    item(i) { return this[i >>> 0] || null; }
    forEach(fn, self) { for (let i = 0; i < this.length; i++) fn.call(self, this[i], i, this); }
    entries() { return Array.prototype.entries.call(this); }
    keys() { return Array.prototype.keys.call(this); }
    values() { return Array.prototype.values.call(this); }
  }
  NodeList.prototype[Symbol.iterator] = Array.prototype.values;
  class HTMLCollection {
    constructor(key) { if (key !== kListMaker) throw new TypeError("Failed to construct 'HTMLCollection': Illegal constructor"); }
    item(i) { return this[i >>> 0] || null; }
    namedItem(name) {
      name = String(name);
      if (name === '') return null;
      for (let i = 0; i < this.length; i++) if (this[i].getAttribute('id') === name) return this[i];
      for (let i = 0; i < this.length; i++) if (this[i].getAttribute('name') === name) return this[i];
      return null;
    }
  }
  HTMLCollection.prototype[Symbol.iterator] = Array.prototype.values;
  function fillList(list, nodes) {
    for (let i = 0; i < nodes.length; i++) list[i] = nodes[i];
    Object.defineProperty(list, 'length', { value: nodes.length });
    return list;
  }
  // A select's live list of options: every read looks at the select's tree as it is now.
  class HTMLOptionsCollection extends HTMLCollection {
    add(option, before) {
      const select = this[kOwner];
      if (!(option instanceof Element)) throw notOfType('add', 'HTMLOptionsCollection', 1, '(HTMLOptionElement or HTMLOptGroupElement)');
      const ref = typeof before === 'number' ? this[before] || null : before instanceof Element ? before : null;
      if (ref && ref._parent) insert(ref._parent, option, ref, 'add');
      else insert(select, option, null, 'add');
    }
    remove(index) {
      const option = this[+index];
      if (option) remove(option);
    }
    get selectedIndex() { return this[kOwner].selectedIndex; }
    set selectedIndex(v) { this[kOwner].selectedIndex = v; }
  }
  const kOwner = Symbol('owner');
  function optionsCollection(select) {
    const options = () => select.querySelectorAll('option');
    const base = new HTMLCollection(kListMaker);
    Object.setPrototypeOf(base, HTMLOptionsCollection.prototype);
    Object.defineProperty(base, kOwner, { value: select });
    const index = (key) => (typeof key === 'string' && /^(0|[1-9]\d*)$/.test(key) ? +key : -1);
    return new Proxy(base, {
      get(t, key, receiver) {
        if (key === 'length') return options().length;
        const i = index(key);
        if (i >= 0) return options()[i];
        return Reflect.get(t, key, receiver);
      },
      set(t, key, value, receiver) {
        if (key === 'length') {
          const list = options(), n = Math.max(0, Math.trunc(+value) || 0);
          for (let k = list.length - 1; k >= n; k--) remove(list[k]);
          for (let k = list.length; k < n; k++) insert(select, new Element('option', false), null, 'add');
          return true;
        }
        if (index(key) >= 0) {
          const old = options()[index(key)];
          if (value === null || value === undefined) { if (old) remove(old); return true; }
          if (!(value instanceof Element)) return true;
          if (old) old._parent.replaceChild(value, old); else insert(select, value, null, 'add');
          return true;
        }
        return Reflect.set(t, key, value, receiver);
      },
      has(t, key) { return key === 'length' || (index(key) >= 0 ? index(key) < options().length : key in t); },
      ownKeys(t) { return [...options().keys()].map(String).concat(Reflect.ownKeys(t).filter((k) => k !== 'length')); },
      getOwnPropertyDescriptor(t, key) {
        const i = index(key);
        if (i >= 0) {
          const o = options()[i];
          return o ? { value: o, writable: false, enumerable: true, configurable: true } : undefined;
        }
        return Reflect.getOwnPropertyDescriptor(t, key);
      },
    });
  }
  const nodeList = (nodes) => fillList(new NodeList(kListMaker), nodes);
  const htmlCollection = (nodes) => fillList(new HTMLCollection(kListMaker), nodes);
  // A browser's TypeError for an argument of the wrong kind.
  const notOfType = (method, on, k, type) =>
    new TypeError("Failed to execute '" + method + "' on '" + on + "': parameter " + k + " is not of type '" + type + "'.");

  class CharacterData extends Node {
    constructor(type, data) {
      super(type);
      this._data = data;
    }
    get data() { return this._data; }
    set data(v) { setData(this, String(v)); }
    get length() { return this._data.length; }
    appendData(s) { setData(this, this._data + String(s)); }
  }
  class Text extends CharacterData {
    constructor(data) { super(TEXT, data === undefined ? '' : String(data)); }
    get nodeName() { return '#text'; }
    get wholeText() { return this._data; }
  }
  class Comment extends CharacterData {
    constructor(data) { super(COMMENT, data === undefined ? '' : String(data)); }
    get nodeName() { return '#comment'; }
  }
  class DocumentFragment extends Node {
    constructor() { super(FRAGMENT); }
    get nodeName() { return '#document-fragment'; }
    getElementById(id) { return findById(this, String(id)); }
  }

  function setData(node, text) {
    if (node._data === text) return;
    node._data = text;
    if (node._id) op({ op: 'data', id: node._id, data: text });
    styleChanged(node._parent);
  }

  // Calls fn on every node of the subtree in tree order, without recursion.
  function walk(root, fn) {
    let n = root;
    while (n) {
      if (fn(n) !== false && n._first) {
        n = n._first;
        continue;
      }
      while (n && n !== root && !n._next) n = n._parent;
      if (!n || n === root) return;
      n = n._next;
    }
  }
  function findById(root, id) {
    let found = null;
    walk(root, (n) => {
      if (found) return false;
      if (n.nodeType === ELEMENT && n.getAttribute('id') === id) found = n;
    });
    return found;
  }

  // --- Elements --------------------------------------------------------------------------------
  const kVoid = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta',
                          'param', 'source', 'track', 'wbr']);
  const kRawText = new Set(['script', 'style', 'textarea', 'title', 'xmp', 'noembed', 'noframes']);

  class Element extends Node {
    constructor(tag, svg) {
      super(ELEMENT);
      this._tag = svg ? tag : tag.toLowerCase();
      this._svg = !!svg;
      this._attrs = [];          // [name, value] pairs in order; "style" lives in _decls
      this._decls = null;        // the inline declarations, [name, value, important]
      this._style = null;
      this._classList = null;
      this._dataset = null;
      this._value = null;        // a form control's value set by script
      this._checked = null;
      this._cmds = null;         // canvas commands waiting for the canvas to be sent
      this._ctx = null;
    }
    get nodeName() { return this.tagName; }
    get tagName() { return this._svg ? this._tag : this._tag.toUpperCase(); }
    get localName() { return this._tag; }
    get namespaceURI() { return this._svg ? 'http://www.w3.org/2000/svg' : 'http://www.w3.org/1999/xhtml'; }
    // Attributes
    _name(name) {
      name = String(name);
      return this._svg ? name : name.toLowerCase();
    }
    getAttribute(name) {
      name = this._name(name);
      if (name === 'style') return this._decls ? declarationsText(this._decls) : null;
      for (const a of this._attrs) if (a[0] === name) return a[1];
      return null;
    }
    hasAttribute(name) { return this.getAttribute(name) !== null; }
    getAttributeNames() {
      const out = this._attrs.map((a) => a[0]);
      if (this._decls) out.push('style');
      return out;
    }
    get attributes() {
      const out = this._attrs.map(([name, value]) => ({ name, value, localName: name }));
      if (this._decls) out.push({ name: 'style', value: declarationsText(this._decls), localName: 'style' });
      out.getNamedItem = (n) => out.find((a) => a.name === n) || null;
      out.item = (i) => out[i] || null;
      return out;
    }
    setAttribute(name, value) {
      name = this._name(name);
      if (name === 'id') treeVersion++;
      if (!kAttrNameRe.test(name)) fail('InvalidCharacterError', "'" + name + "' is not a valid attribute name.");
      value = String(value);
      if (name === 'style') {
        this._decls = parseDeclarations(value);
        if (this._id) op({ op: 'attr', id: this._id, name: 'style', value: declarationsText(this._decls) });
        return;
      }
      let found = false;
      for (const a of this._attrs) {
        if (a[0] === name) {
          if (a[1] === value) return;
          a[1] = value;
          found = true;
        }
      }
      if (!found) this._attrs.push([name, value]);
      if (name === 'open' && !found) detailsOpenChanged(this, false, true);
      if (this._id && sendableAttr(name, value)) op({ op: 'attr', id: this._id, name, value });
      else if (this._id && found) op({ op: 'rattr', id: this._id, name });
    }
    removeAttribute(name) {
      name = this._name(name);
      if (name === 'id') treeVersion++;
      if (name === 'style') {
        if (this._decls === null) return;
        this._decls = null;
      } else {
        const before = this._attrs.length;
        this._attrs = this._attrs.filter((a) => a[0] !== name);
        if (this._attrs.length === before) return;
        if (name === 'open') detailsOpenChanged(this, true, false);
      }
      if (this._id) op({ op: 'rattr', id: this._id, name });
    }
    toggleAttribute(name, force) {
      const has = this.hasAttribute(name);
      if (has && force !== true) {
        this.removeAttribute(name);
        return false;
      }
      if (!has && force !== false) this.setAttribute(name, '');
      return !has ? force !== false : true;
    }
    setAttributeNS(ns, name, value) { this.setAttribute(name, value); }
    getAttributeNS(ns, name) { return this.getAttribute(name); }
    removeAttributeNS(ns, name) { this.removeAttribute(name); }
    hasAttributes() { return this._attrs.length > 0 || this._decls !== null; }
    // Reflected attributes
    get id() { return this.getAttribute('id') || ''; }
    set id(v) { this.setAttribute('id', v); }
    get className() { return this.getAttribute('class') || ''; }
    set className(v) { this.setAttribute('class', v); }
    get classList() { return this._classList || (this._classList = new DOMTokenList(this)); }
    get dataset() { return this._dataset || (this._dataset = makeDataset(this)); }
    get style() { return this._style || (this._style = makeStyle(this)); }
    set style(v) { this.setAttribute('style', v); }
    get hidden() { return this.hasAttribute('hidden'); }
    set hidden(v) { this.toggleAttribute('hidden', !!v); }
    get disabled() { return this.hasAttribute('disabled'); }
    set disabled(v) { this.toggleAttribute('disabled', !!v); }
    get title() { return this.getAttribute('title') || ''; }
    set title(v) { this.setAttribute('title', v); }
    get href() { return this.getAttribute('href') || ''; }
    set href(v) { this.setAttribute('href', v); }
    get src() { return this.getAttribute('src') || ''; }
    set src(v) { this.setAttribute('src', v); }
    get alt() { return this.getAttribute('alt') || ''; }
    set alt(v) { this.setAttribute('alt', v); }
    get name() { return this.getAttribute('name') || ''; }
    set name(v) { this.setAttribute('name', v); }
    get type() { return this.getAttribute('type') || (this._tag === 'input' ? 'text' : ''); }
    set type(v) { this.setAttribute('type', v); }
    get placeholder() { return this.getAttribute('placeholder') || ''; }
    set placeholder(v) { this.setAttribute('placeholder', v); }
    get lang() { return this.getAttribute('lang') || ''; }
    set lang(v) { this.setAttribute('lang', v); }
    get dir() { return this.getAttribute('dir') || ''; }
    set dir(v) { this.setAttribute('dir', v); }
    get open() { return this.hasAttribute('open'); }
    set open(v) { this.toggleAttribute('open', !!v); }
    get tabIndex() { return +(this.getAttribute('tabindex') || -1); }
    set tabIndex(v) { this.setAttribute('tabindex', v); }
    get width() { return numberAttr(this, 'width', this._tag === 'canvas' ? 300 : 0); }
    set width(v) { this.setAttribute('width', Math.max(0, Math.trunc(+v) || 0)); if (this._ctx) this._ctx._reset(); }
    get height() { return numberAttr(this, 'height', this._tag === 'canvas' ? 150 : 0); }
    set height(v) { this.setAttribute('height', Math.max(0, Math.trunc(+v) || 0)); if (this._ctx) this._ctx._reset(); }
    // Form state
    get value() {
      if (this._value !== null) return this._value;
      if (this._tag === 'textarea') return this.textContent;
      if (this._tag === 'select') {
        const o = this.querySelector('option[selected]') || this.querySelector('option');
        return o ? o.value : '';
      }
      if (this._tag === 'option') { const v = this.getAttribute('value'); return v === null ? this.textContent : v; }
      return this.getAttribute('value') || (this.getAttribute('type') === 'checkbox' ? 'on' : '');
    }
    set value(v) {
      this._value = v === null || v === undefined ? '' : String(v);
      if (this._id) op({ op: 'prop', id: this._id, name: 'value', value: this._value });
    }
    // A select's selected option by index among its options: the first option with "selected",
    // else the first option; -1 without options. Setting it selects that option alone.
    get selectedIndex() {
      if (this._tag !== 'select') return undefined;
      const options = [...this.querySelectorAll('option')];
      const at = options.findIndex((o) => o.hasAttribute('selected'));
      return at >= 0 ? at : options.length > 0 ? 0 : -1;
    }
    set selectedIndex(v) {
      if (this._tag !== 'select') return;
      const index = Math.trunc(+v);
      this.querySelectorAll('option').forEach((o, i) => o.toggleAttribute('selected', i === index));
    }
    // A select's options: a live list of its option elements, as HTMLOptionsCollection.
    get options() {
      if (this._tag !== 'select' || this._svg) return undefined;
      return this._options || (this._options = optionsCollection(this));
    }
    get checked() { return this._checked !== null ? this._checked : this.hasAttribute('checked'); }
    set checked(v) {
      this._checked = !!v;
      if (this._id) op({ op: 'prop', id: this._id, name: 'checked', value: this._checked });
    }
    // Markup
    get innerHTML() {
      let out = '';
      for (let c = this._first; c; c = c._next) out += serialize(c, kRawText.has(this._tag));
      return out;
    }
    set innerHTML(html) {
      const fragment = parseFragment(String(html === null || html === undefined ? '' : html), this);
      removeAllChildren(this);
      insert(this, fragment, null);
      styleChanged(this);
    }
    get outerHTML() { return serialize(this, false); }
    set outerHTML(html) {
      const p = this._parent;
      if (!p) return;
      if (p.nodeType === DOCUMENT) fail('NoModificationAllowedError', 'The element has no parent element.');
      const fragment = parseFragment(String(html), p.nodeType === ELEMENT ? p : document.body);
      const ref = this._next;
      remove(this);
      insert(p, fragment, ref);
    }
    insertAdjacentHTML(where, html) {
      const w = String(where).toLowerCase();
      const context = w === 'beforebegin' || w === 'afterend' ? this._parent : this;
      if (!context || context.nodeType !== ELEMENT) fail('NoModificationAllowedError', 'The element has no parent element.');
      const fragment = parseFragment(String(html), context);
      adjacent(this, w, fragment);
    }
    insertAdjacentElement(where, el) {
      if (!(el instanceof Element)) throw notOfType('insertAdjacentElement', 'Element', 2, 'Element');
      adjacent(this, String(where).toLowerCase(), el);
      return el;
    }
    insertAdjacentText(where, text) { adjacent(this, String(where).toLowerCase(), new Text(String(text))); }
    get innerText() { return this.textContent; }
    set innerText(v) { this.textContent = v; }
    // Selectors
    matches(selectors) { return matchesList(compileSelectors(selectors), this, null); }
    closest(selectors) {
      const list = compileSelectors(selectors);
      for (let n = this; n && n.nodeType === ELEMENT; n = n._parent) if (matchesList(list, n, null)) return n;
      return null;
    }
    // Layout
    getBoundingClientRect() {
      const r = this._id ? query({ q: 'rect', id: this._id }) : null;
      return rect(r);
    }
    getClientRects() {
      const r = this._id ? query({ q: 'rects', id: this._id }) : null;
      return Array.isArray(r) ? r.map(rect) : [];
    }
    _box(key) {
      const b = this._id ? query({ q: 'box', id: this._id }) : null;
      return b && typeof b[key] === 'number' ? b[key] : 0;
    }
    get offsetWidth() { return this._box('offsetWidth'); }
    get offsetHeight() { return this._box('offsetHeight'); }
    get offsetTop() { return this._box('offsetTop'); }
    get offsetLeft() { return this._box('offsetLeft'); }
    get clientWidth() { return this._box('clientWidth'); }
    get clientHeight() { return this._box('clientHeight'); }
    get scrollWidth() { return this._box('scrollWidth'); }
    get scrollHeight() { return this._box('scrollHeight'); }
    get scrollTop() { return scrollOffset(this, 'top'); }
    set scrollTop(v) { scrollElementTo(this, null, v); }
    get scrollLeft() { return scrollOffset(this, 'left'); }
    set scrollLeft(v) { scrollElementTo(this, v, null); }
    scroll(x, y) { this.scrollTo(x, y); }
    scrollTo(x, y) {
      if (x !== null && typeof x === 'object') scrollElementTo(this, 'left' in x ? x.left : null, 'top' in x ? x.top : null);
      else if (arguments.length > 0) scrollElementTo(this, x, y);
    }
    scrollBy(x, y) {
      const o = x !== null && typeof x === 'object' ? x : { left: x, top: arguments.length > 1 ? y : 0 };
      const left = +o.left || 0, top = +o.top || 0;
      scrollElementTo(this, scrollOffset(this, 'left') + left, scrollOffset(this, 'top') + top);
    }
    // The SVG geometry the renderer answers: a shape's or text's box, a shape's length and
    // points along it, a text's advance. An element it cannot answer for measures nothing.
    _svgQuery(method, args) {
      return this._svg && this._id ? query(args ? { q: 'svg', id: this._id, method, args } : { q: 'svg', id: this._id, method }) : null;
    }
    getBBox() {
      const r = this._svgQuery('getBBox');
      const n = (k) => (r && typeof r[k] === 'number' ? r[k] : 0);
      return { x: n('x'), y: n('y'), width: n('width'), height: n('height') };
    }
    getTotalLength() { const v = this._svgQuery('getTotalLength'); return typeof v === 'number' ? v : 0; }
    getComputedTextLength() { const v = this._svgQuery('getComputedTextLength'); return typeof v === 'number' ? v : 0; }
    getPointAtLength(distance) {
      const p = this._svgQuery('getPointAtLength', [+distance || 0]);
      return { x: p && typeof p.x === 'number' ? p.x : 0, y: p && typeof p.y === 'number' ? p.y : 0 };
    }
    // Element calls the renderer carries out
    _call(method, args) { if (this._id) op({ op: 'call', id: this._id, method, args: args || [] }); }
    focus() { this._call('focus'); }
    blur() { this._call('blur'); }
    scrollIntoView() { this._call('scrollIntoView'); }
    setPointerCapture(pointerId) { this._call('setPointerCapture', [+pointerId]); }
    releasePointerCapture(pointerId) { this._call('releasePointerCapture', [+pointerId]); }
    click() {
      const event = makeEvent('click', { bubbles: true, cancelable: true });
      dispatch(this, event);
      if (!event.defaultPrevented) summaryActivation(this);
    }
    // Canvas
    getContext(kind) {
      if (this._tag !== 'canvas' || kind !== '2d') return null;
      return this._ctx || (this._ctx = new CanvasRenderingContext2D(this));
    }
  }
  function numberAttr(el, name, fallback) {
    const v = parseInt(el.getAttribute(name), 10);
    return v >= 0 ? v : fallback;
  }
  function rect(r) {
    const x = r && typeof r.x === 'number' ? r.x : r && typeof r.left === 'number' ? r.left : 0;
    const y = r && typeof r.y === 'number' ? r.y : r && typeof r.top === 'number' ? r.top : 0;
    const width = r && typeof r.width === 'number' ? r.width : 0;
    const height = r && typeof r.height === 'number' ? r.height : 0;
    return { x, y, width, height, left: Math.min(x, x + width), top: Math.min(y, y + height),
             right: Math.max(x, x + width), bottom: Math.max(y, y + height), toJSON() { return this; } };
  }
  function adjacent(el, where, node) {
    if (where === 'beforebegin') { if (el._parent) insert(el._parent, node, el); }
    else if (where === 'afterbegin') insert(el, node, el._first);
    else if (where === 'beforeend') insert(el, node, null);
    else if (where === 'afterend') { if (el._parent) insert(el._parent, node, el._next); }
    else fail('SyntaxError', "'" + where + "' is not a valid position.");
  }

  // Event handler properties (el.onclick = fn) are listeners of their own.
  const kHandlerTypes = ['click', 'dblclick', 'contextmenu', 'input', 'change', 'submit', 'load', 'error',
    'pointerdown', 'pointerup', 'pointermove', 'pointerenter', 'pointerleave', 'pointerover', 'pointerout',
    'pointercancel', 'mousedown', 'mouseup', 'mousemove', 'mouseenter', 'mouseleave', 'mouseover',
    'mouseout', 'touchstart', 'touchmove', 'touchend', 'keydown', 'keyup', 'focus', 'blur', 'toggle',
    'animationstart', 'animationend', 'animationiteration', 'transitionrun', 'transitionstart',
    'transitionend', 'gotpointercapture', 'resize', 'scroll'];
  function handlerProperty(type) {
    return {
      configurable: true,
      get() { return (this._handlers && this._handlers[type]) || null; },
      set(fn) {
        if (!this._handlers) this._handlers = {};
        const old = this._handlers[type];
        if (old) this.removeEventListener(type, old.listener);
        if (typeof fn !== 'function') {
          delete this._handlers[type];
          return;
        }
        const self = this;
        const listener = function (e) {
          const r = fn.call(self, e);
          if (r === false) e.preventDefault();
        };
        this._handlers[type] = fn;
        fn.listener = listener;
        this.addEventListener(type, listener);
      },
    };
  }
  for (const type of kHandlerTypes) Object.defineProperty(EventTarget.prototype, 'on' + type, handlerProperty(type));

  class DOMTokenList {
    constructor(el) { this._el = el; }
    _list() { return (this._el.getAttribute('class') || '').split(/[\t\n\f\r ]+/).filter(Boolean); }
    _set(list) { this._el.setAttribute('class', list.join(' ')); }
    get length() { return this._list().length; }
    get value() { return this._el.getAttribute('class') || ''; }
    set value(v) { this._el.setAttribute('class', v); }
    item(i) { return this._list()[i] || null; }
    contains(t) { return this._list().includes(String(t)); }
    add(...tokens) {
      const list = this._list();
      let changed = false;
      for (const t of tokens.map(checkToken)) if (!list.includes(t)) { list.push(t); changed = true; }
      if (changed || !this._el.hasAttribute('class')) this._set(list);
    }
    remove(...tokens) {
      const drop = tokens.map(checkToken);
      const list = this._list();
      const kept = list.filter((t) => !drop.includes(t));
      if (kept.length !== list.length) this._set(kept);
    }
    toggle(token, force) {
      const t = checkToken(token);
      const has = this.contains(t);
      if (has && force !== true) { this.remove(t); return false; }
      if (!has && force !== false) { this.add(t); return true; }
      return has;
    }
    replace(a, b) {
      const list = this._list();
      const i = list.indexOf(checkToken(a));
      if (i < 0) return false;
      list[i] = checkToken(b);
      this._set(list.filter((t, k) => list.indexOf(t) === k));
      return true;
    }
    forEach(fn, self) { this._list().forEach(fn, self); }
    [Symbol.iterator]() { return this._list()[Symbol.iterator](); }
    toString() { return this.value; }
  }
  function checkToken(t) {
    t = String(t);
    if (t === '') fail('SyntaxError', 'The token provided must not be empty.');
    if (/[\t\n\f\r ]/.test(t)) fail('InvalidCharacterError', "The token provided ('" + t + "') contains HTML space characters.");
    return t;
  }
  function hasClass(el, c) {
    const v = el.getAttribute('class');
    return v !== null && v.split(/[\t\n\f\r ]+/).includes(c);
  }

  function makeDataset(el) {
    const attrOf = (key) => 'data-' + String(key).replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    const keyOf = (name) => name.slice(5).replace(/-([a-z])/g, (m, c) => c.toUpperCase());
    return new Proxy({}, {
      get(t, key) { return typeof key === 'string' ? (el.getAttribute(attrOf(key)) ?? undefined) : undefined; },
      set(t, key, v) { el.setAttribute(attrOf(key), v); return true; },
      has(t, key) { return typeof key === 'string' && el.hasAttribute(attrOf(key)); },
      deleteProperty(t, key) { el.removeAttribute(attrOf(key)); return true; },
      ownKeys() { return el._attrs.filter((a) => a[0].startsWith('data-')).map((a) => keyOf(a[0])); },
      getOwnPropertyDescriptor(t, key) {
        const v = typeof key === 'string' ? el.getAttribute(attrOf(key)) : null;
        return v === null ? undefined : { value: v, writable: true, enumerable: true, configurable: true };
      },
    });
  }

  // The CSS properties a style declaration offers, by the names Chromium gives them in camelCase;
  // the dashed names ("background-color", "-webkit-transform") and the Webkit-cased ones
  // ("WebkitTransform") are these spelt otherwise. Split into a set at the first test.
  const kStyleNames = `
    accentColor additiveSymbols alignContent alignItems alignSelf alignmentBaseline all anchorName
    anchorScope animation animationComposition animationDelay animationDirection animationDuration
    animationFillMode animationIterationCount animationName animationPlayState animationRange
    animationRangeEnd animationRangeStart animationTimeline animationTimingFunction animationTrigger
    appRegion appearance ascentOverride aspectRatio backdropFilter backfaceVisibility background
    backgroundAttachment backgroundBlendMode backgroundClip backgroundColor backgroundImage
    backgroundOrigin backgroundPosition backgroundPositionX backgroundPositionY backgroundRepeat
    backgroundSize basePalette baselineShift baselineSource blockSize border borderBlock
    borderBlockColor borderBlockEnd borderBlockEndColor borderBlockEndStyle borderBlockEndWidth
    borderBlockStart borderBlockStartColor borderBlockStartStyle borderBlockStartWidth
    borderBlockStyle borderBlockWidth borderBottom borderBottomColor borderBottomLeftRadius
    borderBottomRightRadius borderBottomStyle borderBottomWidth borderCollapse borderColor
    borderEndEndRadius borderEndStartRadius borderImage borderImageOutset borderImageRepeat
    borderImageSlice borderImageSource borderImageWidth borderInline borderInlineColor
    borderInlineEnd borderInlineEndColor borderInlineEndStyle borderInlineEndWidth borderInlineStart
    borderInlineStartColor borderInlineStartStyle borderInlineStartWidth borderInlineStyle
    borderInlineWidth borderLeft borderLeftColor borderLeftStyle borderLeftWidth borderRadius
    borderRight borderRightColor borderRightStyle borderRightWidth borderShape borderSpacing
    borderStartEndRadius borderStartStartRadius borderStyle borderTop borderTopColor
    borderTopLeftRadius borderTopRightRadius borderTopStyle borderTopWidth borderWidth bottom
    boxDecorationBreak boxShadow boxSizing breakAfter breakBefore breakInside bufferedRendering
    captionSide caretAnimation caretColor caretShape clear clip clipPath clipRule color
    colorInterpolation colorInterpolationFilters colorRendering colorScheme columnCount columnFill
    columnGap columnHeight columnRule columnRuleBreak columnRuleColor columnRuleInset
    columnRuleInsetCap columnRuleInsetCapEnd columnRuleInsetCapStart columnRuleInsetEnd
    columnRuleInsetJunction columnRuleInsetJunctionEnd columnRuleInsetJunctionStart
    columnRuleInsetStart columnRuleStyle columnRuleVisibilityItems columnRuleWidth columnSpan
    columnWidth columnWrap columns contain containIntrinsicBlockSize containIntrinsicHeight
    containIntrinsicInlineSize containIntrinsicSize containIntrinsicWidth container containerName
    containerType content contentVisibility cornerBlockEndShape cornerBlockStartShape
    cornerBottomLeftShape cornerBottomRightShape cornerBottomShape cornerEndEndShape
    cornerEndStartShape cornerInlineEndShape cornerInlineStartShape cornerLeftShape cornerRightShape
    cornerShape cornerStartEndShape cornerStartStartShape cornerTopLeftShape cornerTopRightShape
    cornerTopShape counterIncrement counterReset counterSet cursor cx cy d descentOverride direction
    display dominantBaseline dynamicRangeLimit emptyCells fallback fieldSizing fill fillOpacity
    fillRule filter flex flexBasis flexDirection flexFlow flexGrow flexLineCount flexShrink flexWrap
    float floodColor floodOpacity font fontDisplay fontFamily fontFeatureSettings fontKerning
    fontLanguageOverride fontOpticalSizing fontPalette fontSize fontSizeAdjust fontStretch fontStyle
    fontSynthesis fontSynthesisSmallCaps fontSynthesisStyle fontSynthesisWeight fontVariant
    fontVariantAlternates fontVariantCaps fontVariantEastAsian fontVariantEmoji fontVariantLigatures
    fontVariantNumeric fontVariantPosition fontVariationSettings fontWeight forcedColorAdjust
    frameSizing gap grid gridArea gridAutoColumns gridAutoFlow gridAutoRows gridColumn gridColumnEnd
    gridColumnGap gridColumnStart gridGap gridRow gridRowEnd gridRowGap gridRowStart gridTemplate
    gridTemplateAreas gridTemplateColumns gridTemplateRows height hyphenateCharacter
    hyphenateLimitChars hyphens imageOrientation imageRendering inherits initialLetter initialValue
    inlineSize inset insetBlock insetBlockEnd insetBlockStart insetInline insetInlineEnd
    insetInlineStart interactivity interestDelay interestDelayEnd interestDelayStart interpolateSize
    isolation justifyContent justifyItems justifySelf left letterSpacing lightingColor lineBreak
    lineGapOverride lineHeight listStyle listStyleImage listStylePosition listStyleType margin
    marginBlock marginBlockEnd marginBlockStart marginBottom marginInline marginInlineEnd
    marginInlineStart marginLeft marginRight marginTop marginTrim marker markerEnd markerMid
    markerStart mask maskClip maskComposite maskImage maskMode maskOrigin maskPosition maskRepeat
    maskSize maskType mathDepth mathShift mathStyle maxBlockSize maxHeight maxInlineSize maxWidth
    minBlockSize minHeight minInlineSize minWidth mixBlendMode navigation negative objectFit
    objectPosition objectViewBox offset offsetAnchor offsetDistance offsetPath offsetPosition
    offsetRotate opacity order orphans outline outlineColor outlineOffset outlineStyle outlineWidth
    overflow overflowAnchor overflowBlock overflowClipMargin overflowInline overflowWrap overflowX
    overflowY overlay overrideColors overscrollBehavior overscrollBehaviorBlock
    overscrollBehaviorInline overscrollBehaviorX overscrollBehaviorY pad padding paddingBlock
    paddingBlockEnd paddingBlockStart paddingBottom paddingInline paddingInlineEnd
    paddingInlineStart paddingLeft paddingRight paddingTop page pageBreakAfter pageBreakBefore
    pageBreakInside pageMarginSafety pageOrientation paintOrder perspective perspectiveOrigin
    placeContent placeItems placeSelf pointerEvents position positionAnchor positionArea positionTry
    positionTryFallbacks positionTryOrder positionVisibility prefix printColorAdjust quotes r range
    readingFlow readingOrder resize result right rotate rowGap rowRule rowRuleBreak rowRuleColor
    rowRuleInset rowRuleInsetCap rowRuleInsetCapEnd rowRuleInsetCapStart rowRuleInsetEnd
    rowRuleInsetJunction rowRuleInsetJunctionEnd rowRuleInsetJunctionStart rowRuleInsetStart
    rowRuleStyle rowRuleVisibilityItems rowRuleWidth rubyAlign rubyOverhang rubyPosition rule
    ruleBreak ruleColor ruleInset ruleInsetCap ruleInsetEnd ruleInsetJunction ruleInsetStart
    ruleOverlap ruleStyle ruleVisibilityItems ruleWidth rx ry scale scrollAxisLock scrollBehavior
    scrollInitialTarget scrollMargin scrollMarginBlock scrollMarginBlockEnd scrollMarginBlockStart
    scrollMarginBottom scrollMarginInline scrollMarginInlineEnd scrollMarginInlineStart
    scrollMarginLeft scrollMarginRight scrollMarginTop scrollMarkerGroup scrollPadding
    scrollPaddingBlock scrollPaddingBlockEnd scrollPaddingBlockStart scrollPaddingBottom
    scrollPaddingInline scrollPaddingInlineEnd scrollPaddingInlineStart scrollPaddingLeft
    scrollPaddingRight scrollPaddingTop scrollSnapAlign scrollSnapStop scrollSnapType
    scrollTargetGroup scrollTimeline scrollTimelineAxis scrollTimelineName scrollbarColor
    scrollbarGutter scrollbarWidth shapeImageThreshold shapeMargin shapeOutside shapeRendering size
    sizeAdjust speak speakAs src stopColor stopOpacity stroke strokeDasharray strokeDashoffset
    strokeLinecap strokeLinejoin strokeMiterlimit strokeOpacity strokeWidth suffix symbols syntax
    system tabSize tableLayout textAlign textAlignLast textAnchor textAutospace textBox textBoxEdge
    textBoxTrim textCombineUpright textDecoration textDecorationColor textDecorationLine
    textDecorationSkipInk textDecorationStyle textDecorationThickness textEmphasis textEmphasisColor
    textEmphasisPosition textEmphasisStyle textFit textIndent textJustify textOrientation
    textOverflow textRendering textShadow textSizeAdjust textSpacingTrim textTransform
    textUnderlineOffset textUnderlinePosition textWrap textWrapMode textWrapStyle timelineScope
    timelineTrigger timelineTriggerActivationRange timelineTriggerActivationRangeEnd
    timelineTriggerActivationRangeStart timelineTriggerActiveRange timelineTriggerActiveRangeEnd
    timelineTriggerActiveRangeStart timelineTriggerName timelineTriggerSource top touchAction
    transform transformBox transformOrigin transformStyle transition transitionBehavior
    transitionDelay transitionDuration transitionProperty transitionTimingFunction translate
    triggerScope types unicodeBidi unicodeRange userSelect vectorEffect verticalAlign viewTimeline
    viewTimelineAxis viewTimelineInset viewTimelineName viewTransitionClass viewTransitionGroup
    viewTransitionName viewTransitionScope visibility webkitAlignContent webkitAlignItems
    webkitAlignSelf webkitAnimation webkitAnimationDelay webkitAnimationDirection
    webkitAnimationDuration webkitAnimationFillMode webkitAnimationIterationCount
    webkitAnimationName webkitAnimationPlayState webkitAnimationTimingFunction webkitAppRegion
    webkitAppearance webkitBackfaceVisibility webkitBackgroundClip webkitBackgroundOrigin
    webkitBackgroundSize webkitBorderAfter webkitBorderAfterColor webkitBorderAfterStyle
    webkitBorderAfterWidth webkitBorderBefore webkitBorderBeforeColor webkitBorderBeforeStyle
    webkitBorderBeforeWidth webkitBorderBottomLeftRadius webkitBorderBottomRightRadius
    webkitBorderEnd webkitBorderEndColor webkitBorderEndStyle webkitBorderEndWidth
    webkitBorderHorizontalSpacing webkitBorderImage webkitBorderRadius webkitBorderStart
    webkitBorderStartColor webkitBorderStartStyle webkitBorderStartWidth webkitBorderTopLeftRadius
    webkitBorderTopRightRadius webkitBorderVerticalSpacing webkitBoxAlign webkitBoxDecorationBreak
    webkitBoxDirection webkitBoxFlex webkitBoxOrdinalGroup webkitBoxOrient webkitBoxPack
    webkitBoxReflect webkitBoxShadow webkitBoxSizing webkitClipPath webkitColumnBreakAfter
    webkitColumnBreakBefore webkitColumnBreakInside webkitColumnCount webkitColumnGap
    webkitColumnRule webkitColumnRuleColor webkitColumnRuleStyle webkitColumnRuleWidth
    webkitColumnSpan webkitColumnWidth webkitColumns webkitFilter webkitFlex webkitFlexBasis
    webkitFlexDirection webkitFlexFlow webkitFlexGrow webkitFlexShrink webkitFlexWrap
    webkitFontFeatureSettings webkitFontSmoothing webkitHyphenateCharacter webkitJustifyContent
    webkitLineBreak webkitLineClamp webkitLocale webkitLogicalHeight webkitLogicalWidth
    webkitMarginAfter webkitMarginBefore webkitMarginEnd webkitMarginStart webkitMask
    webkitMaskBoxImage webkitMaskBoxImageOutset webkitMaskBoxImageRepeat webkitMaskBoxImageSlice
    webkitMaskBoxImageSource webkitMaskBoxImageWidth webkitMaskClip webkitMaskComposite
    webkitMaskImage webkitMaskOrigin webkitMaskPosition webkitMaskPositionX webkitMaskPositionY
    webkitMaskRepeat webkitMaskSize webkitMaxLogicalHeight webkitMaxLogicalWidth
    webkitMinLogicalHeight webkitMinLogicalWidth webkitOpacity webkitOrder webkitPaddingAfter
    webkitPaddingBefore webkitPaddingEnd webkitPaddingStart webkitPerspective
    webkitPerspectiveOrigin webkitPerspectiveOriginX webkitPerspectiveOriginY webkitPrintColorAdjust
    webkitRtlOrdering webkitRubyPosition webkitShapeImageThreshold webkitShapeMargin
    webkitShapeOutside webkitTapHighlightColor webkitTextCombine webkitTextDecorationsInEffect
    webkitTextEmphasis webkitTextEmphasisColor webkitTextEmphasisPosition webkitTextEmphasisStyle
    webkitTextFillColor webkitTextOrientation webkitTextSecurity webkitTextSizeAdjust
    webkitTextStroke webkitTextStrokeColor webkitTextStrokeWidth webkitTransform
    webkitTransformOrigin webkitTransformOriginX webkitTransformOriginY webkitTransformOriginZ
    webkitTransformStyle webkitTransition webkitTransitionDelay webkitTransitionDuration
    webkitTransitionProperty webkitTransitionTimingFunction webkitUserDrag webkitUserModify
    webkitUserSelect webkitWritingMode whiteSpace whiteSpaceCollapse widows width willChange
    windowDrag wordBreak wordSpacing wordWrap writingMode x y zIndex zoom`;
  let styleNames = null;
  // Whether `key` names a property of a style declaration (`key in el.style`); a custom
  // property is no member of it.
  function isStyleName(key) {
    if (styleNames === null) styleNames = new Set(kStyleNames.trim().split(/\s+/));
    if (styleNames.has(key) || key === 'cssFloat') return true;
    if (key.startsWith('Webkit')) return styleNames.has('w' + key.slice(1));
    if (!key.includes('-') || key.startsWith('--') || key !== key.toLowerCase()) return false;
    const camel = key.replace(/^-webkit-/, 'webkit-').replace(/-([a-z])/g, (m, c) => c.toUpperCase());
    return !camel.includes('-') && styleNames.has(camel);
  }

  // The inline style: camelCase and dashed names, setProperty with custom properties and
  // priorities, cssText. Each change is one "style" operation.
  function makeStyle(el) {
    const decls = () => el._decls || (el._decls = []);
    const set = (name, value, important) => {
      value = value === null || value === undefined ? '' : String(value).trim();
      if (!name.startsWith('--')) name = name.toLowerCase();
      setDeclaration(decls(), name, value, important);
      if (el._id && kShadowPropertyRe.test(name)) op(important ? { op: 'style', id: el._id, name, value, important: true } : { op: 'style', id: el._id, name, value });
    };
    const get = (name) => {
      for (const d of el._decls || []) if (d[0] === name) return d[1];
      return '';
    };
    const api = {
      setProperty(name, value, priority) { set(String(name), value, String(priority || '').toLowerCase() === 'important'); },
      removeProperty(name) { const old = get(String(name)); set(String(name), '', false); return old; },
      getPropertyValue(name) { return get(String(name)); },
      getPropertyPriority(name) { for (const d of el._decls || []) if (d[0] === name && d[2]) return 'important'; return ''; },
      item(i) { const d = (el._decls || [])[i]; return d ? d[0] : ''; },
    };
    return new Proxy(api, {
      get(t, key) {
        if (typeof key !== 'string') return undefined;
        if (key in api) return api[key];
        if (key === 'cssText') return el._decls ? declarationsText(el._decls) : '';
        if (key === 'length') return (el._decls || []).length;
        if (/^\d+$/.test(key)) return api.item(+key);
        if (key.startsWith('--')) return get(key);
        if (!isStyleName(key)) return undefined;
        return get(key.includes('-') ? key : kebab(key.startsWith('Webkit') ? 'w' + key.slice(1) : key));
      },
      has(t, key) {
        if (typeof key !== 'string') return key in api;
        if (key in api || key === 'cssText' || key === 'length' || key === 'parentRule') return true;
        if (/^\d+$/.test(key)) return +key < (el._decls || []).length;
        return isStyleName(key);
      },
      set(t, key, v) {
        if (typeof key !== 'string') return true;
        if (key === 'cssText') el.setAttribute('style', v === null || v === undefined ? '' : v);
        else set(key.includes('-') ? key : kebab(key), v, false);
        return true;
      },
    });
  }

  // --- Insertion and removal -------------------------------------------------------------------
  // A node may be sent when it is a text, comment or element whose tag and own attributes the
  // shadow document takes.
  function sendable(n) {
    if (n.nodeType === TEXT || n.nodeType === COMMENT) return true;
    return n.nodeType === ELEMENT && !kUnsentTags.has(n._tag) && kShadowTagRe.test(n._tag);
  }
  const isSent = (n) => n._id !== 0;
  // The next sibling that the shadow document holds, for an insertion's "before".
  function sentAfter(n) {
    for (let s = n._next; s; s = s._next) if (s._id) return s._id;
    return 0;
  }
  // Creates a node and its subtree in the shadow document; the caller inserts the top.
  function send(top) {
    const stack = [top];
    while (stack.length) {
      const n = stack.pop();
      if (n._id || !sendable(n)) continue;
      n._id = nextNodeId++;
      byId.set(n._id, n);
      if (n.nodeType === TEXT) op({ op: 'text', id: n._id, data: n._data });
      else if (n.nodeType === COMMENT) op({ op: 'comment', id: n._id, data: n._data });
      else op(createOp(n));
      // Children are sent in order, so a child's later siblings are not there yet: it goes last.
      if (n !== top) op({ op: 'ins', id: n._id, parent: n._parent._id });
      if (n.nodeType !== ELEMENT) continue;
      afterCreate(n);
      if (n._tag === 'style') continue;
      for (let c = n._last; c; c = c._prev) stack.push(c);
    }
  }
  function createOp(el) {
    const attrs = [];
    for (const [name, value] of el._attrs) if (sendableAttr(name, value)) attrs.push([name, value]);
    if (el._decls && el._decls.length) attrs.push(['style', declarationsText(el._decls)]);
    const o = { op: 'el', id: el._id, tag: el._tag, attrs };
    if (el._svg) o.ns = 'svg';
    return o;
  }
  function insOp(n) {
    const o = { op: 'ins', id: n._id, parent: n._parent._id };
    const before = sentAfter(n);
    if (before) o.before = before;
    return o;
  }
  // What a new element carries besides its attributes: a style sheet's text, a control's
  // state, a canvas's waiting drawing.
  function afterCreate(el) {
    if (el._tag === 'style') op({ op: 'css', id: el._id, text: el.textContent });
    if (el._value !== null) op({ op: 'prop', id: el._id, name: 'value', value: el._value });
    if (el._checked !== null) op({ op: 'prop', id: el._id, name: 'checked', value: el._checked });
    if (el._cmds) {
      op({ op: 'canvas', id: el._id, cmds: el._cmds });
      el._cmds = null;
    }
  }
  // Forgets the shadow ids of a removed subtree: it is created anew when it comes back.
  function unsend(top) {
    walk(top, (n) => {
      if (n._id) byId.delete(n._id);
      n._id = 0;
      if (n._ctx) n._ctx._forget();
    });
  }
  // A style element's sheet follows its text.
  function styleChanged(n) {
    for (; n && n.nodeType === ELEMENT; n = n._parent) {
      if (n._tag === 'style') {
        if (n._id) op({ op: 'css', id: n._id, text: n.textContent });
        return;
      }
    }
  }
  function detach(n) {
    treeVersion++;
    const p = n._parent;
    if (n._prev) n._prev._next = n._next; else p._first = n._next;
    if (n._next) n._next._prev = n._prev; else p._last = n._prev;
    n._parent = n._prev = n._next = null;
  }
  // The shadow document's html, head and body never move: they stay where they are.
  const isRoot = (n) => n === rootHtml || n === rootHead || n === rootBody;
  function remove(n) {
    if (isRoot(n)) return;
    const p = n._parent;
    if (n._id) {
      op({ op: 'rm', id: n._id });
      unsend(n);
    }
    detach(n);
    styleChanged(p);
  }
  function removeAllChildren(p) {
    for (let c = p._first, next = null; c; c = next) {
      next = c._next;
      if (isRoot(c)) continue;
      if (c._id) {
        op({ op: 'rm', id: c._id });
        unsend(c);
      }
      detach(c);
    }
  }
  // Inserts `node` (a fragment's children in order) into `parent` before `ref` (null: at the end).
  function insert(parent, node, ref, method) {
    insertionCheck(parent, node, ref, method);
    if (node.nodeType === FRAGMENT) {
      while (node._first) insert(parent, node._first, ref, method);
      return node;
    }
    if (ref === node) ref = node._next;
    const old = node._parent;
    // Whether the node is to be in the shadow document: a style element's children are its
    // sheet's text, not nodes there.
    const into = parent._id !== 0 && !(parent.nodeType === ELEMENT && parent._tag === 'style');
    // A move within the shadow document is one "ins"; a move out of it removes the node there.
    if (old) {
      if (node._id && !into) {
        op({ op: 'rm', id: node._id });
        unsend(node);
      }
      detach(node);
      if (old !== parent) styleChanged(old);
    }
    treeVersion++;
    node._parent = parent;
    node._next = ref;
    node._prev = ref ? ref._prev : parent._last;
    if (node._prev) node._prev._next = node; else parent._first = node;
    if (ref) ref._prev = node; else parent._last = node;
    if (into) {
      if (!node._id) send(node);
      if (node._id) op(insOp(node));
    }
    styleChanged(parent);
    return node;
  }

  // Whether `node` may go into `parent` before `ref` (the pre-insertion validity of the DOM).
  function insertionCheck(parent, node, ref, method) {
    const failed = (name, text) => fail(name, "Failed to execute '" + (method || 'insertBefore') + "' on 'Node': " + text);
    if (!(node instanceof Node)) throw notOfType(method || 'insertBefore', 'Node', 1, 'Node');
    if (ref !== null && (!(ref instanceof Node) || ref._parent !== parent)) {
      failed('NotFoundError', 'The node before which the new node is to be inserted is not a child of this node.');
    }
    if (node.nodeType === DOCUMENT || parent.nodeType === TEXT || parent.nodeType === COMMENT || node.contains(parent)) {
      failed('HierarchyRequestError', 'The new child element contains the parent.');
    }
    if (parent.nodeType === DOCUMENT) failed('HierarchyRequestError', 'Only one element on Document allowed.');
    if (isRoot(node)) failed('HierarchyRequestError', "The document's html, head and body stay in place.");
  }

  function clone(n, deep) {
    let c;
    if (n.nodeType === TEXT) c = new Text(n._data);
    else if (n.nodeType === COMMENT) c = new Comment(n._data);
    else if (n.nodeType === FRAGMENT) c = new DocumentFragment();
    else if (n.nodeType === ELEMENT) {
      c = new Element(n._tag, n._svg);
      c._attrs = n._attrs.map((a) => [a[0], a[1]]);
      c._decls = n._decls ? n._decls.map((d) => d.slice()) : null;
    } else {
      fail('NotSupportedError', 'The document cannot be cloned.');
    }
    if (deep) for (let k = n._first; k; k = k._next) insert(c, clone(k, true), null);
    return c;
  }

  // --- Serialisation ---------------------------------------------------------------------------
  const escapeText = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00a0/g, '&nbsp;');
  const escapeAttr = (s) => s.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/\u00a0/g, '&nbsp;');
  function serialize(n, raw) {
    if (n.nodeType === TEXT) return raw ? n._data : escapeText(n._data);
    if (n.nodeType === COMMENT) return '<!--' + n._data + '-->';
    if (n.nodeType !== ELEMENT) {
      let out = '';
      for (let c = n._first; c; c = c._next) out += serialize(c, false);
      return out;
    }
    let out = '<' + n._tag;
    for (const [name, value] of n._attrs) out += ' ' + name + '="' + escapeAttr(value) + '"';
    if (n._decls) out += ' style="' + escapeAttr(declarationsText(n._decls)) + '"';
    out += '>';
    if (!n._svg && kVoid.has(n._tag)) return out;
    const rawKids = kRawText.has(n._tag);
    for (let c = n._first; c; c = c._next) out += serialize(c, rawKids);
    return out + '</' + n._tag + '>';
  }

  // --- Markup parser ---------------------------------------------------------------------------
  // A small HTML parser for the widget's markup and for innerHTML: tags with quoted, unquoted and
  // bare attributes, comments, raw text elements, character references, the implied html, head
  // and body, and the end tags a browser implies for p, li, dt, dd, option, table rows and cells.
  const kEntities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0', copy: '\u00a9',
    reg: '\u00ae', trade: '\u2122', hellip: '\u2026', mdash: '\u2014', ndash: '\u2013', laquo: '\u00ab',
    raquo: '\u00bb', middot: '\u00b7', bull: '\u2022', times: '\u00d7', divide: '\u00f7', deg: '\u00b0',
    plusmn: '\u00b1', euro: '\u20ac', pound: '\u00a3', yen: '\u00a5', cent: '\u00a2', sect: '\u00a7',
    para: '\u00b6', larr: '\u2190', rarr: '\u2192', uarr: '\u2191', darr: '\u2193', harr: '\u2194',
    lsquo: '\u2018', rsquo: '\u2019', ldquo: '\u201c', rdquo: '\u201d', thinsp: '\u2009', ensp: '\u2002',
    emsp: '\u2003', zwj: '\u200d', zwnj: '\u200c', hearts: '\u2665', star: '\u2606', check: '\u2713',
    minus: '\u2212', infin: '\u221e', le: '\u2264', ge: '\u2265', ne: '\u2260', frac12: '\u00bd' };
  function decode(s) {
    if (s.indexOf('&') < 0) return s;
    return s.replace(/&(#[xX][0-9a-fA-F]{1,6}|#[0-9]{1,7}|[A-Za-z][A-Za-z0-9]{1,31});?/g, (m, body) => {
      if (body[0] === '#') {
        const code = body[1] === 'x' || body[1] === 'X' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
        if (!(code > 0 && code <= 0x10ffff) || (code >= 0xd800 && code <= 0xdfff)) return '\ufffd';
        return String.fromCodePoint(code);
      }
      return Object.prototype.hasOwnProperty.call(kEntities, body) ? kEntities[body] : m;
    });
  }
  const kHeadTags = new Set(['meta', 'title', 'style', 'link', 'base', 'script', 'noscript', 'template']);
  const kClosesP = new Set(['address', 'article', 'aside', 'blockquote', 'details', 'div', 'dl', 'fieldset',
    'figcaption', 'figure', 'footer', 'form', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hgroup', 'hr',
    'main', 'menu', 'nav', 'ol', 'p', 'pre', 'section', 'table', 'ul', 'li', 'dd', 'dt', 'summary']);
  // For a start tag, the open tags it closes when they are open below the nearest boundary.
  const kImpliedEnds = {
    li: [['li'], ['ul', 'ol', 'menu']],
    dt: [['dt', 'dd'], ['dl']],
    dd: [['dt', 'dd'], ['dl']],
    option: [['option'], ['select', 'datalist', 'optgroup']],
    optgroup: [['option', 'optgroup'], ['select']],
    tr: [['tr'], ['table', 'thead', 'tbody', 'tfoot']],
    td: [['td', 'th'], ['tr', 'table']],
    th: [['td', 'th'], ['tr', 'table']],
    thead: [['tbody', 'thead', 'tfoot'], ['table']],
    tbody: [['tbody', 'thead', 'tfoot'], ['table']],
    tfoot: [['tbody', 'thead', 'tfoot'], ['table']],
  };
  // An open p lies above none of these: each either bounds its scope or closed it when it began.
  const kPBoundary = [...new Set(['button', 'td', 'th', 'table', 'li', 'dd', 'dt', 'svg', ...kClosesP])].filter((t) => t !== 'p');
  const kSvgAttrs = ['viewBox', 'preserveAspectRatio', 'gradientUnits', 'gradientTransform', 'spreadMethod',
    'pathLength', 'patternUnits', 'patternTransform', 'clipPathUnits', 'markerWidth', 'markerHeight',
    'refX', 'refY', 'textLength', 'lengthAdjust', 'stdDeviation'];
  const kSvgAttrCase = new Map(kSvgAttrs.map((a) => [a.toLowerCase(), a]));
  const kSvgTags = ['linearGradient', 'radialGradient', 'clipPath', 'foreignObject', 'textPath', 'feGaussianBlur'];
  const kSvgTagCase = new Map(kSvgTags.map((t) => [t.toLowerCase(), t]));

  // The attributes of a start tag's inside from `at`; returns [pairs, end of tag, self-closing],
  // or null for a tag the text ends in. Each step of the sticky pattern takes the tag's end, a
  // stray slash, or one attribute with its double-quoted, single-quoted, bare or missing value.
  const kAttrRe = /[\t\n\f\r ]*(?:(\/?>)|(\/)|([^\t\n\f\r \/>][^\t\n\f\r \/>=]*)(?:[\t\n\f\r ]*=[\t\n\f\r ]*(?:"([^"]*)"|'([^']*)'|([^\t\n\f\r >]*)))?)/y;
  function readAttributes(s, at) {
    const pairs = [];
    kAttrRe.lastIndex = at;
    for (;;) {
      const m = kAttrRe.exec(s);
      if (m === null) return null;
      if (m[1] !== undefined) return [pairs, kAttrRe.lastIndex, m[1] === '/>'];
      if (m[3] === undefined) continue;
      const value = m[4] !== undefined ? m[4] : m[5] !== undefined ? m[5] : m[6] !== undefined ? m[6] : '';
      pairs.push([m[3], decode(value)]);
    }
  }
  const kStartTagRe = /<([A-Za-z][^\t\n\f\r \/>\u0000]*)/y;
  const kEndTagRe = /<\/([A-Za-z][^\t\n\f\r \/>\u0000]*)[^>]*>/y;

  // Parses `html` into `root`'s tree. For the document, root is the document and the three
  // roots take the attributes of the markup's html, head and body tags; scripts (in document
  // order) are handed to `onScript`.
  function parseInto(html, root, documentMode, onScript) {
    const htmlEl = documentMode ? document.documentElement : null;
    const stack = documentMode ? [htmlEl] : [root];
    // Document modes: 0 before or in head, 1 after head, 2 in body.
    let mode = documentMode ? 0 : 2;
    const top = () => stack[stack.length - 1];
    const mergeAttrs = (el, pairs) => {
      for (const [name, value] of pairs) {
        const lname = name.toLowerCase();
        if (!el.hasAttribute(lname)) {
          if (lname === 'style') el._decls = parseDeclarations(value);
          else el._attrs.push([lname, value]);
        }
      }
    };
    const toBody = () => {
      if (mode === 2) return;
      mode = 2;
      stack.length = 0;
      stack.push(htmlEl, document.body);
    };
    const place = (node) => {
      const p = top();
      if (node.nodeType === TEXT && p._last && p._last.nodeType === TEXT) {
        p._last._data += node._data;
        return;
      }
      appendQuiet(p, node);
    };
    const text = (data) => {
      if (data === '') return;
      if (mode !== 2) {
        if (/^[\t\n\f\r ]*$/.test(data)) return;
        if (top() === htmlEl || top() === document.head) toBody();
      }
      place(new Text(decode(data)));
    };
    const closeTo = (names, boundary) => {
      for (let k = stack.length - 1; k > 0; k--) {
        const t = stack[k]._tag;
        if (names.includes(t)) { stack.length = k; return; }
        if (boundary.includes(t) || (documentMode && k <= 1)) return;
      }
    };
    let i = 0;
    const n = html.length;
    while (i < n) {
      const lt = html.indexOf('<', i);
      if (lt < 0) { text(html.slice(i)); break; }
      if (lt > i) text(html.slice(i, lt));
      i = lt;
      const next = html[i + 1];
      if (html.startsWith('<!--', i)) {
        const end = html.indexOf('-->', i + 4);
        const data = html.slice(i + 4, end < 0 ? n : end);
        i = end < 0 ? n : end + 3;
        if (!documentMode || mode === 2 || top() !== htmlEl) place(new Comment(data));
        continue;
      }
      if (next === '!' || next === '?') {
        const end = html.indexOf('>', i);
        i = end < 0 ? n : end + 1;
        continue;
      }
      if (next === '/') {
        kEndTagRe.lastIndex = i;
        const m = kEndTagRe.exec(html);
        if (!m) {
          if (/[A-Za-z]/.test(html[i + 2] || '')) break;  // an end tag the text ends in
          text('</');
          i += 2;
          continue;
        }
        i = kEndTagRe.lastIndex;
        const tag = m[1].toLowerCase();
        if (documentMode && (tag === 'html' || tag === 'body')) continue;
        if (documentMode && tag === 'head') { if (mode === 0) { mode = 1; stack.length = 1; } continue; }
        for (let k = stack.length - 1; k > 0 || (!documentMode && k === 0 && false); k--) {
          if (stack[k]._tag.toLowerCase() === tag) { stack.length = k; break; }
          if (documentMode && k <= 1) break;
        }
        continue;
      }
      kStartTagRe.lastIndex = i;
      const start = kStartTagRe.exec(html);
      if (start === null) { text('<'); i++; continue; }
      const rawName = start[1];
      const tagRead = readAttributes(html, kStartTagRe.lastIndex);
      if (tagRead === null) break;
      const [pairs, end, selfClosing] = tagRead;
      i = end;
      let tag = rawName.toLowerCase();
      if (documentMode && tag === 'html') { mergeAttrs(htmlEl, pairs); continue; }
      if (documentMode && tag === 'head') { if (mode === 0) mergeAttrs(document.head, pairs); continue; }
      if (documentMode && tag === 'body') { mergeAttrs(document.body, pairs); toBody(); continue; }
      if (!documentMode && (tag === 'html' || tag === 'head' || tag === 'body')) continue;
      if (documentMode && mode !== 2) {
        if (kHeadTags.has(tag) && mode === 0) {
          if (top() === htmlEl) stack.push(document.head);
        } else if (!kHeadTags.has(tag)) {
          toBody();
        }
      }
      const svg = tag === 'svg' || top()._svg;
      if (!svg) {
        if (kClosesP.has(tag)) closeTo(['p'], kPBoundary);
        const implied = kImpliedEnds[tag];
        if (implied) closeTo(implied[0], implied[1]);
        if (/^h[1-6]$/.test(tag) && /^h[1-6]$/.test(top()._tag)) stack.pop();
        if (tag === 'a') closeTo(['a'], ['td', 'th', 'table', 'button']);
      }
      const el = new Element(svg ? (kSvgTagCase.get(tag) || rawName) : tag, svg);
      for (const [name, value] of pairs) {
        const lname = name.toLowerCase();
        const attrName = svg ? (kSvgAttrCase.get(lname) || lname) : lname;
        if (attrName === 'style') el._decls = parseDeclarations(value);
        else if (!el._attrs.some((a) => a[0] === attrName)) el._attrs.push([attrName, value]);
      }
      if (el.hasAttribute('open')) detailsOpenChanged(el, false, true);
      place(el);
      if (!svg && kRawText.has(tag)) {
        const close = html.toLowerCase().indexOf('</' + tag, i);
        const stop = close < 0 ? n : close;
        const body = html.slice(i, stop);
        i = close < 0 ? n : (html.indexOf('>', close) < 0 ? n : html.indexOf('>', close) + 1);
        const data = tag === 'textarea' || tag === 'title' ? decode(body.replace(/^\n/, '')) : body;
        if (data !== '') appendQuiet(el, new Text(data));
        if (tag === 'script' && onScript) onScript(el, data);
        continue;
      }
      if ((svg && selfClosing) || (!svg && kVoid.has(tag))) continue;
      if (stack.length < kMaxParseDepth) stack.push(el);
    }
  }
  // Tree linking without operations, for trees that are not sent yet.
  function appendQuiet(p, node) {
    treeVersion++;
    node._parent = p;
    node._prev = p._last;
    node._next = null;
    if (p._last) p._last._next = node; else p._first = node;
    p._last = node;
  }
  function parseFragment(html, context) {
    const fragment = new DocumentFragment();
    if (context && context.nodeType === ELEMENT && kRawText.has(context._tag) && !context._svg) {
      if (html !== '') appendQuiet(fragment, new Text(html));
      return fragment;
    }
    const holder = new Element(context && context._svg ? context._tag : 'div', context && context._svg);
    parseInto(html, holder, false, null);
    while (holder._first) {
      const c = holder._first;
      detach(c);
      appendQuiet(fragment, c);
    }
    return fragment;
  }

  // --- Selectors -------------------------------------------------------------------------------
  // Selector lists compiled to arrays of complex selectors; each is a list of compounds from
  // right to left with the combinator that leads to the next one.
  const selectorCache = new Map();
  function compileSelectors(text) {
    text = String(text);
    let list = selectorCache.get(text);
    if (list) return list;
    if (text.length > kMaxSelectorLength) fail('SyntaxError', "'" + text.slice(0, 64) + "...' is not a valid selector.");
    const p = { s: text, i: 0 };
    list = parseSelectorList(p, false);
    if (p.i < text.length || list.length === 0) fail('SyntaxError', "'" + text + "' is not a valid selector.");
    if (selectorCache.size > 512) selectorCache.clear();
    selectorCache.set(text, list);
    return list;
  }
  const skipSpace = (p) => { while (p.i < p.s.length && /[\t\n\f\r ]/.test(p.s[p.i])) p.i++; };
  function ident(p) {
    const m = /^-?(?:[A-Za-z_\u0080-\uffff]|\\.)(?:[\w\u0080-\uffff-]|\\.)*/.exec(p.s.slice(p.i));
    if (!m) return null;
    p.i += m[0].length;
    return m[0].replace(/\\(.)/g, '$1');
  }
  function parseSelectorList(p, nested) {
    const list = [];
    for (;;) {
      skipSpace(p);
      const complex = parseComplex(p);
      if (!complex) fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
      list.push(complex);
      skipSpace(p);
      if (p.s[p.i] === ',') { p.i++; continue; }
      if (nested && p.s[p.i] === ')') return list;
      return list;
    }
  }
  function parseComplex(p) {
    const parts = [];   // left to right: {compound, combinator before it}
    let combinator = '';
    for (;;) {
      const compound = parseCompound(p);
      if (!compound) return parts.length && combinator === ' ' ? finish(parts) : null;
      parts.push({ compound, combinator });
      const before = p.i;
      skipSpace(p);
      const c = p.s[p.i];
      if (c === '>' || c === '+' || c === '~') {
        combinator = c;
        p.i++;
        skipSpace(p);
      } else if (p.i > before && p.i < p.s.length && c !== ',' && c !== ')') {
        combinator = ' ';
      } else {
        return finish(parts);
      }
    }
  }
  function finish(parts) {
    // Right to left: each compound with the combinator that leads to the compound on its left.
    const out = [];
    for (let k = parts.length - 1; k >= 0; k--) out.push({ compound: parts[k].compound, combinator: parts[k].combinator });
    return out;
  }
  function parseCompound(p) {
    const tests = [];
    let tag = null;
    if (p.s[p.i] === '*') { p.i++; tag = '*'; }
    else {
      const name = ident(p);
      if (name !== null) tag = name.toLowerCase();
    }
    for (;;) {
      const c = p.s[p.i];
      if (c === '#') {
        p.i++;
        const id = ident(p);
        if (id === null) fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
        tests.push((el) => el.getAttribute('id') === id);
      } else if (c === '.') {
        p.i++;
        const cls = ident(p);
        if (cls === null) fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
        tests.push((el) => hasClass(el, cls));
      } else if (c === '[') {
        tests.push(parseAttributeTest(p));
      } else if (c === ':') {
        tests.push(parsePseudo(p));
      } else {
        break;
      }
    }
    if (tag === null && tests.length === 0) return null;
    return { tag: tag === '*' ? null : tag, tests };
  }
  function parseAttributeTest(p) {
    const m = /^\[[\t\n\f\r ]*([^\t\n\f\r \]=~|^$*]+)[\t\n\f\r ]*(?:([~|^$*]?=)[\t\n\f\r ]*(?:"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'|([^\t\n\f\r \]]+))[\t\n\f\r ]*(i)?[\t\n\f\r ]*)?\]/.exec(p.s.slice(p.i));
    if (!m) fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
    p.i += m[0].length;
    const name = m[1].toLowerCase();
    const operator = m[2];
    const raw = m[3] !== undefined ? m[3] : m[4] !== undefined ? m[4] : m[5];
    const fold = m[6] === 'i';
    const want = raw === undefined ? '' : (fold ? raw.toLowerCase() : raw).replace(/\\(.)/g, '$1');
    return (el) => {
      let v = el.getAttribute(name);
      if (v === null && el._svg) for (const a of el._attrs) if (a[0].toLowerCase() === name) v = a[1];
      if (v === null) return false;
      if (!operator) return true;
      if (fold) v = v.toLowerCase();
      switch (operator) {
        case '=': return v === want;
        case '~=': return want !== '' && v.split(/[\t\n\f\r ]+/).includes(want);
        case '|=': return v === want || v.startsWith(want + '-');
        case '^=': return want !== '' && v.startsWith(want);
        case '$=': return want !== '' && v.endsWith(want);
        default: return want !== '' && v.includes(want);
      }
    };
  }
  // The 1-based place of an element among its element siblings (from the end, of its type).
  // While a query walks a tree, the places of all siblings are found in one pass per parent.
  let indexMemo = null;
  function elementIndex(el, fromEnd, sameType) {
    const mode = (fromEnd ? 1 : 0) + (sameType ? 2 : 0);
    const p = el._parent;
    if (indexMemo !== null && p) {
      const known = indexMemo.get(el);
      if (known && known[mode] !== undefined) return known[mode];
      const counts = new Map();
      let k = 0;
      for (let s = fromEnd ? p._last : p._first; s; s = fromEnd ? s._prev : s._next) {
        if (s.nodeType !== ELEMENT) continue;
        let place = ++k;
        if (sameType) {
          place = (counts.get(s._tag) || 0) + 1;
          counts.set(s._tag, place);
        }
        let slots = indexMemo.get(s);
        if (!slots) indexMemo.set(s, slots = []);
        slots[mode] = place;
      }
      return indexMemo.get(el)[mode];
    }
    let k = 1;
    for (let s = fromEnd ? el._next : el._prev; s; s = fromEnd ? s._next : s._prev) {
      if (s.nodeType === ELEMENT && (!sameType || s._tag === el._tag)) k++;
    }
    return k;
  }
  // "an+b", "odd", "even" as a test of a 1-based index.
  function parseNth(text) {
    const t = text.trim().toLowerCase();
    if (t === 'odd') return (k) => k % 2 === 1;
    if (t === 'even') return (k) => k % 2 === 0;
    const m = /^([+-]?\d*)n(?:\s*([+-])\s*(\d+))?$|^([+-]?\d+)$/.exec(t);
    if (!m) return null;
    if (m[4] !== undefined) { const b = +m[4]; return (k) => k === b; }
    const a = m[1] === '' || m[1] === '+' ? 1 : m[1] === '-' ? -1 : +m[1];
    const b = m[3] !== undefined ? (m[2] === '-' ? -m[3] : +m[3]) : 0;
    return (k) => (a === 0 ? k === b : (k - b) / a >= 0 && (k - b) % a === 0);
  }
  function parsePseudo(p) {
    p.i++;
    if (p.s[p.i] === ':') fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
    const name = (ident(p) || '').toLowerCase();
    const bad = () => fail('SyntaxError', "'" + p.s + "' is not a valid selector.");
    if (p.s[p.i] === '(') {
      p.i++;
      if (name === 'not' || name === 'is' || name === 'where') {
        const inner = parseSelectorList(p, true);
        skipSpace(p);
        if (p.s[p.i] !== ')') bad();
        p.i++;
        return name === 'not' ? (el) => !matchesList(inner, el, null) : (el) => matchesList(inner, el, null);
      }
      const close = p.s.indexOf(')', p.i);
      if (close < 0) bad();
      const arg = p.s.slice(p.i, close);
      p.i = close + 1;
      const nth = parseNth(arg);
      if (!nth) bad();
      switch (name) {
        case 'nth-child': return (el) => nth(elementIndex(el, false, false));
        case 'nth-last-child': return (el) => nth(elementIndex(el, true, false));
        case 'nth-of-type': return (el) => nth(elementIndex(el, false, true));
        case 'nth-last-of-type': return (el) => nth(elementIndex(el, true, true));
        default: return bad();
      }
    }
    switch (name) {
      case 'first-child': return (el) => elementIndex(el, false, false) === 1;
      case 'last-child': return (el) => elementIndex(el, true, false) === 1;
      case 'only-child': return (el) => elementIndex(el, false, false) === 1 && elementIndex(el, true, false) === 1;
      case 'first-of-type': return (el) => elementIndex(el, false, true) === 1;
      case 'last-of-type': return (el) => elementIndex(el, true, true) === 1;
      case 'empty': return (el) => { for (let c = el._first; c; c = c._next) if (c.nodeType !== COMMENT) return false; return true; };
      case 'root': return (el) => el === document.documentElement;
      case 'checked': return (el) => el.checked === true && (el._tag === 'input' || el._tag === 'option');
      case 'disabled': return (el) => el.hasAttribute('disabled');
      case 'enabled': return (el) => !el.hasAttribute('disabled');
      case 'scope': return (el, scope) => el === scope;
      case 'hover': case 'active': case 'focus': case 'focus-visible': case 'focus-within': case 'visited':
        return () => false;
      case 'link': case 'any-link': return (el) => el._tag === 'a' && el.hasAttribute('href');
      default: return bad();
    }
  }
  function matchesCompound(c, el, scope) {
    if (el.nodeType !== ELEMENT) return false;
    if (c.tag !== null && (el._svg ? el._tag.toLowerCase() : el._tag) !== c.tag) return false;
    for (const t of c.tests) if (!t(el, scope)) return false;
    return true;
  }
  // Whether `el` matches a complex selector from its part k on (right to left). A failure says
  // how far it reaches, so that no combinator tries again what cannot match: at this element
  // only, at every earlier sibling too, or at every ancestor too. This is how browsers keep
  // chains of descendant and sibling combinators from backtracking exponentially.
  const kMatches = 0, kFailsHere = 1, kFailsSiblings = 2, kFailsAll = 3;
  function matchFrom(parts, k, el, scope) {
    if (!matchesCompound(parts[k].compound, el, scope)) return kFailsHere;
    if (k === parts.length - 1) return kMatches;
    const combinator = parts[k].combinator;
    if (combinator === '>') {
      const p = el._parent;
      return p && p.nodeType === ELEMENT ? matchFrom(parts, k + 1, p, scope) : kFailsAll;
    }
    if (combinator === ' ') {
      for (let p = el._parent; p && p.nodeType === ELEMENT; p = p._parent) {
        const r = matchFrom(parts, k + 1, p, scope);
        if (r === kMatches || r === kFailsAll) return r;
      }
      return kFailsAll;
    }
    if (combinator === '+') {
      const s = el.previousElementSibling;
      return s ? matchFrom(parts, k + 1, s, scope) : kFailsSiblings;
    }
    for (let s = el.previousElementSibling; s; s = s.previousElementSibling) {
      const r = matchFrom(parts, k + 1, s, scope);
      if (r !== kFailsHere) return r;
    }
    return kFailsSiblings;
  }
  function matchesComplex(parts, k, el, scope) { return matchFrom(parts, k, el, scope) === kMatches; }
  function matchesList(list, el, scope) {
    for (const parts of list) if (matchesComplex(parts, 0, el, scope)) return true;
    return false;
  }
  function select(root, text, first) {
    const list = compileSelectors(text);
    const out = [];
    const scope = root.nodeType === ELEMENT ? root : null;
    indexMemo = new Map();
    try {
      walk(root, (n) => {
        if (first && out.length) return false;
        if (n !== root && n.nodeType === ELEMENT && matchesList(list, n, scope)) out.push(n);
      });
    } finally {
      indexMemo = null;
    }
    return out;
  }

  // --- Events ----------------------------------------------------------------------------------
  // An event's fields are accessors of Event.prototype over the event's own state, as in a
  // browser: a listener's own property of the same name (a framework's delegated currentTarget)
  // shadows the accessor for the script and never touches the dispatch.
  const kEventState = Symbol('event state');
  const eventState = (e, member) => {
    const st = e !== null && typeof e === 'object' ? e[kEventState] : undefined;
    if (st === undefined) throw new TypeError('Illegal invocation');
    return st;
  };
  class Event {
    constructor(type, init) {
      if (arguments.length === 0) throw new TypeError("Failed to construct 'Event': 1 argument required, but only 0 present.");
      Object.defineProperty(this, kEventState, { value: {
        type: String(type), bubbles: !!(init && init.bubbles), cancelable: !!(init && init.cancelable),
        composed: !!(init && init.composed), target: null, currentTarget: null, phase: 0, canceled: false,
        stop: false, stopNow: false, path: null, dispatching: false, timeStamp: host('now', ''),
      } });
      this.isTrusted = false;
    }
    get type() { return eventState(this, 'type').type; }
    get bubbles() { return eventState(this, 'bubbles').bubbles; }
    get cancelable() { return eventState(this, 'cancelable').cancelable; }
    get composed() { return eventState(this, 'composed').composed; }
    get target() { return eventState(this, 'target').target; }
    get srcElement() { return eventState(this, 'srcElement').target; }
    get currentTarget() { return eventState(this, 'currentTarget').currentTarget; }
    get eventPhase() { return eventState(this, 'eventPhase').phase; }
    get defaultPrevented() { return eventState(this, 'defaultPrevented').canceled; }
    get timeStamp() { return eventState(this, 'timeStamp').timeStamp; }
    get returnValue() { return !eventState(this, 'returnValue').canceled; }
    set returnValue(v) { if (!v) this.preventDefault(); }
    get cancelBubble() { return eventState(this, 'cancelBubble').stop; }
    set cancelBubble(v) { if (v) eventState(this, 'cancelBubble').stop = true; }
    stopPropagation() { eventState(this, 'stopPropagation').stop = true; }
    stopImmediatePropagation() {
      const st = eventState(this, 'stopImmediatePropagation');
      st.stop = true;
      st.stopNow = true;
    }
    preventDefault() {
      const st = eventState(this, 'preventDefault');
      if (!st.cancelable) return;
      st.canceled = true;
      if (this.isTrusted) preventedAt(st.target, st.type);
    }
    composedPath() { const st = eventState(this, 'composedPath'); return st.path && st.dispatching ? st.path.slice() : []; }
    initEvent(type, bubbles, cancelable) {
      const st = eventState(this, 'initEvent');
      if (st.dispatching) return;
      st.type = String(type);
      st.bubbles = !!bubbles;
      st.cancelable = !!cancelable;
      st.canceled = st.stop = st.stopNow = false;
      st.target = null;
    }
  }
  const kEventPhases = { NONE: 0, CAPTURING_PHASE: 1, AT_TARGET: 2, BUBBLING_PHASE: 3 };
  for (const name in kEventPhases) {
    Object.defineProperty(Event, name, { value: kEventPhases[name], enumerable: true });
    Object.defineProperty(Event.prototype, name, { value: kEventPhases[name], enumerable: true });
  }
  class CustomEvent extends Event {
    constructor(type, init) {
      if (arguments.length === 0) throw new TypeError("Failed to construct 'CustomEvent': 1 argument required, but only 0 present.");
      super(type, init);
      this[kEventState].detail = init && init.detail !== undefined ? init.detail : null;
    }
    get detail() { return eventState(this, 'detail').detail; }
    initCustomEvent(type, bubbles, cancelable, detail) {
      this.initEvent(type, bubbles, cancelable);
      this[kEventState].detail = detail === undefined ? null : detail;
    }
  }
  function makeEvent(type, init) { return new Event(type, init); }
  const kNotBubbling = new Set(['pointerenter', 'pointerleave', 'mouseenter', 'mouseleave', 'load', 'error',
                                'focus', 'blur', 'toggle', 'scroll']);

  // Calls the listeners of one target in one phase, pausing after each one.
  function* invoke(target, event, capturePhase) {
    const st = event[kEventState];
    const list = target._listeners && target._listeners.get(st.type);
    if (!list || list.length === 0) return;
    for (const l of list.slice()) {
      if (l.removed) continue;
      if (st.phase !== 2 && l.capture !== capturePhase) continue;
      if (l.once) target.removeEventListener(st.type, l.fn, { capture: l.capture });
      st.currentTarget = target;
      try {
        if (typeof l.fn === 'function') l.fn.call(target, event);
        else l.fn.handleEvent(event);
      } catch (e) {
        report(e);
      }
      if (st.stopNow) return;
      yield;
    }
  }
  // Capture from the window down, the target, then bubbling back up; a pause after each listener.
  function* dispatchSteps(target, event) {
    const st = event[kEventState];
    const path = [];
    for (let n = target; n; n = n._parent) path.push(n);
    if (path[path.length - 1] === document) path.push(g);
    st.target = target;
    st.path = path;
    st.dispatching = true;
    for (let k = path.length - 1; k > 0 && !st.stop; k--) {
      st.phase = 1;
      yield* invoke(path[k], event, true);
    }
    if (!st.stop) {
      st.phase = 2;
      yield* invoke(target, event, true);
    }
    if (st.bubbles) {
      for (let k = 1; k < path.length && !st.stop; k++) {
        st.phase = 3;
        yield* invoke(path[k], event, false);
      }
    }
    st.phase = 0;
    st.currentTarget = null;
    st.dispatching = false;
    st.stop = st.stopNow = false;
  }
  // A dispatch from script: every listener runs before the caller goes on.
  function dispatch(target, event) {
    const steps = dispatchSteps(target, event);
    while (!steps.next().done) { /* the next listener */ }
  }
  // An input event's listeners run as the HTML event loop runs them, each called from an empty
  // stack and followed by a microtask checkpoint. The engine runs the promise jobs after a tick's
  // dispatch and runs another round of them while "endTick" answers "1", so the dispatch pauses
  // after each listener and the next "endTick" resumes it. The engine runs at most
  // `config.jobRounds` rounds of jobs a task, so at the "endTick" before the last round the
  // listeners left run on without pauses and the last round runs their jobs.
  let pausedRounds = 0;
  let paused = null;  // { steps, rounds } while an input event's dispatch waits for its jobs
  function startPaused(steps) {
    finishPaused();
    paused = { steps, rounds: 0 };
    if (paused.steps.next().done) paused = null;
  }
  function resumePaused() {
    if (paused === null) return;
    if (++paused.rounds > pausedRounds) finishPaused();
    else if (paused.steps.next().done) paused = null;
  }
  function finishPaused() {
    if (paused === null) return;
    const steps = paused.steps;
    paused = null;
    while (!steps.next().done) { /* the next listener */ }
  }
  // A listener's or callback's throw does not stop the others: the first one of a tick is thrown
  // again when the tick's dispatch ends, so that the engine reports it with its place in the
  // widget's script; later ones of the same tick are logged here.
  let failure = null;
  function report(e) {
    if (failure === null) {
      failure = { error: e };
      return;
    }
    const text = e && typeof e === 'object' && 'message' in e ? (e.name || 'Error') + ': ' + e.message : String(e);
    host('log', 'error:Uncaught ' + text);
    host('diag', 'script-error:Uncaught ' + text);
  }
  // The renderer needs to know in advance which defaults a listener prevents.
  const preventedKeys = new Set();
  function preventedAt(target, type) {
    if (!target || !target._id) return;
    const key = target._id + ':' + type;
    if (preventedKeys.has(key)) return;
    preventedKeys.add(key);
    call('pd', [...preventedKeys]);
  }
  function listen(type) {
    if (listenedTypes.has(type)) return;
    listenedTypes.add(type);
    call('listen', [...listenedTypes]);
  }
  // A renderer event: its type at the node it names, bubbling as a browser's would.
  function* deliverEvent(ev) {
    if (!ev || typeof ev !== 'object' || typeof ev.type !== 'string') return;
    let target = null;
    if (typeof ev.targetId === 'number') target = byId.get(ev.targetId) || null;
    else if (typeof ev.target === 'string') target = document.getElementById(ev.target);
    if (!target) target = document;
    if ('value' in ev && target instanceof Element) target._value = String(ev.value);
    if (typeof ev.checked === 'boolean' && target instanceof Element) target._checked = ev.checked;
    if (ev.type === 'toggle') {
      if (typeof ev.open === 'boolean' && target instanceof Element) takeRendererToggle(target, ev.open);
      return;
    }
    const event = makeEvent(ev.type, { bubbles: !kNotBubbling.has(ev.type), cancelable: true });
    for (const k in ev) if (k !== 'type' && k !== 'target' && k !== 'targetId' && !(k in event)) event[k] = ev[k];
    if (typeof ev.relatedId === 'number') event.relatedTarget = byId.get(ev.relatedId) || null;
    event.isTrusted = true;
    const m = typeof ev.modifiers === 'number' ? ev.modifiers : 0;
    event.shiftKey = !!(m & 1);
    event.ctrlKey = !!(m & 2);
    event.altKey = !!(m & 4);
    event.metaKey = !!(m & 8);
    yield* dispatchSteps(target, event);
    // A click is also the messenger's tap.
    if (ev.type === 'click') {
      const tap = makeEvent('tap', { bubbles: true, cancelable: true });
      tap.isTrusted = true;
      yield* dispatchSteps(target, tap);
    }
  }
  // A tick of the messenger (theme, viewport, ...): an event at the document with its fields.
  function deliverTick(name, payload) {
    let data = {};
    try { data = payload ? JSON.parse(payload) : {}; } catch (e) { data = {}; }
    const event = makeEvent(name, { bubbles: true });
    if (data && typeof data === 'object') for (const k in data) if (!(k in event)) event[k] = data[k];
    event.isTrusted = true;
    dispatch(document, event);
  }

  // --- Scrolling -------------------------------------------------------------------------------
  // The renderer keeps every scroll box's offsets; a script's scroll is an element call that it
  // carries out once it has laid out the operations before it, clamped to the box's scroll
  // range, followed by a scroll event at the element. A read asks the renderer, after the
  // tick's operations so far, so it sees the scroll the script just made.
  function scrollOffset(el, axis) { return el._box(axis === 'top' ? 'scrollTop' : 'scrollLeft'); }
  // Sets the scroll position (CSSOM, scroll an element): each axis given as a number, or null to
  // keep it; non-finite numbers count as 0.
  function scrollElementTo(el, left, top) {
    const offset = (v) => {
      if (v === null || v === undefined) return null;
      v = +v;
      return Number.isFinite(v) ? v : 0;
    };
    el._call('scrollTo', [offset(left), offset(top)]);
  }

  // --- Details ---------------------------------------------------------------------------------
  // A details element's open attribute and its toggle event (HTML, the details element). A tap
  // on its summary is the renderer's: it toggles the attribute in the shadow document and
  // reports "toggle" with the new state, which the bundle's tree takes quietly. Every change of
  // the attribute, the renderer's, the script's and the parser's, queues one toggle task.
  class ToggleEvent extends Event {
    constructor(type, init) {
      super(type, init);
      this.oldState = init && 'oldState' in init ? String(init.oldState) : '';
      this.newState = init && 'newState' in init ? String(init.newState) : '';
    }
  }
  const toggleTasks = new Map();  // details element -> {id, oldState}
  // Queue a details toggle event task.
  function queueDetailsToggle(el, oldState, newState) {
    // 1. A task already queued gives its old state and is cancelled.
    const pending = toggleTasks.get(el);
    if (pending) {
      oldState = pending.oldState;
      disarm(pending.id);
      toggleTasks.delete(el);
    }
    // 2. Queue a task that fires toggle at the element with both states.
    const id = arm(() => {
      toggleTasks.delete(el);
      const event = new ToggleEvent('toggle', { oldState, newState });
      event.isTrusted = true;
      dispatch(el, event);
    }, 0, [], false);
    // 3. Remember the task and its old state.
    if (id) toggleTasks.set(el, { id, oldState });
  }
  // The details element's attribute change steps for "open": only a change between absent and
  // present toggles.
  function detailsOpenChanged(el, had, has) {
    if (el._svg || el._tag !== 'details' || had === has) return;
    queueDetailsToggle(el, had ? 'open' : 'closed', has ? 'open' : 'closed');
  }
  // A script's click() on a summary, or inside one, has the summary's activation behaviour (the
  // renderer carries out a tap's): the first summary of a details element toggles its open
  // attribute. A link or button on the way is the click's own activation target instead.
  function summaryActivation(target) {
    let n = target;
    while (n && n.nodeType === ELEMENT && n._tag !== 'summary') {
      if (n._tag === 'a' || n._tag === 'button') return;
      n = n._parent;
    }
    const details = n && n._parent;
    if (!details || details._tag !== 'details' || details._svg) return;
    let first = details._first;
    while (first && !(first.nodeType === ELEMENT && first._tag === 'summary')) first = first._next;
    if (first !== n) return;
    details.toggleAttribute('open');
  }
  // The renderer's toggle: the attribute as the shadow document now has it, without sending it
  // back.
  function takeRendererToggle(el, open) {
    const had = el.hasAttribute('open');
    if (open && !had) el._attrs.push(['open', '']);
    else if (!open && had) el._attrs = el._attrs.filter((a) => a[0] !== 'open');
    detailsOpenChanged(el, had, open);
  }

  // --- Canvas ----------------------------------------------------------------------------------
  let nextGradientId = 1;
  class CanvasGradient {
    constructor(ctx, id) { this._ctx = ctx; this._id = id; }
    addColorStop(offset, color) {
      offset = +offset;
      if (!(offset >= 0 && offset <= 1)) fail('IndexSizeError', 'The provided value (' + offset + ') is outside the range (0.0, 1.0).');
      this._ctx._cmd(['gs', this._id, offset, String(color)]);
    }
  }
  const kCanvasDefaults = {
    fillStyle: '#000000', strokeStyle: '#000000', lineWidth: 1, lineCap: 'butt', lineJoin: 'miter',
    miterLimit: 10, lineDashOffset: 0, font: '10px sans-serif', textAlign: 'start', textBaseline: 'alphabetic',
    globalAlpha: 1, globalCompositeOperation: 'source-over', imageSmoothingEnabled: true,
    shadowBlur: 0, shadowColor: 'rgba(0, 0, 0, 0)', shadowOffsetX: 0, shadowOffsetY: 0, direction: 'inherit',
    imageSmoothingQuality: 'low',
  };
  const kCanvasEnums = {
    lineCap: ['butt', 'round', 'square'], lineJoin: ['miter', 'round', 'bevel'],
    textAlign: ['start', 'end', 'left', 'right', 'center'],
    textBaseline: ['alphabetic', 'top', 'hanging', 'middle', 'ideographic', 'bottom'],
    direction: ['ltr', 'rtl', 'inherit'], imageSmoothingQuality: ['low', 'medium', 'high'],
  };
  // Whether `v` is a value the property takes; others leave the state as it was.
  function canvasValue(name, v) {
    switch (name) {
      case 'lineWidth': case 'miterLimit': return typeof v === 'number' && isFinite(v) && v > 0;
      case 'shadowBlur': return typeof v === 'number' && isFinite(v) && v >= 0;
      case 'globalAlpha': return typeof v === 'number' && v >= 0 && v <= 1;
      case 'lineDashOffset': case 'shadowOffsetX': case 'shadowOffsetY': return typeof v === 'number' && isFinite(v);
      case 'imageSmoothingEnabled': return true;
      case 'font': return typeof v === 'string' && v.length > 0 && v.length <= 512;
      default: return kCanvasEnums[name] ? kCanvasEnums[name].includes(v) : typeof v === 'string';
    }
  }
  class CanvasRenderingContext2D {
    constructor(canvas) {
      this.canvas = canvas;
      this._reset();
    }
    _reset() {
      this._state = Object.assign({}, kCanvasDefaults);
      this._dash = [];
      this._saved = [];
    }
    _forget() {}
    // One command for the canvas: in this tick's batch when the canvas is sent, else kept for
    // its creation.
    _cmd(cmd) {
      const el = this.canvas;
      if (!el._id) {
        (el._cmds || (el._cmds = [])).push(cmd);
        return;
      }
      const last = ops[ops.length - 1];
      if (last && last.op === 'canvas' && last.id === el._id) last.cmds.push(cmd);
      else op({ op: 'canvas', id: el._id, cmds: [cmd] });
    }
    _call(method, args) {
      const cmd = ['c', method];
      for (const a of args) cmd.push(typeof a === 'number' ? a : +a);
      this._cmd(cmd);
    }
    save() { if (this._saved.length < 512) this._saved.push([Object.assign({}, this._state), this._dash]); this._cmd(['c', 'save']); }
    restore() {
      const s = this._saved.pop();
      if (s) [this._state, this._dash] = s;
      this._cmd(['c', 'restore']);
    }
    reset() { this._reset(); this.canvas.width = this.canvas.width; }
    // Paths
    beginPath() { this._cmd(['c', 'beginPath']); }
    closePath() { this._cmd(['c', 'closePath']); }
    moveTo(x, y) { this._call('moveTo', [x, y]); }
    lineTo(x, y) { this._call('lineTo', [x, y]); }
    arc(x, y, r, a0, a1, ccw) {
      if (+r < 0) fail('IndexSizeError', 'The radius provided (' + r + ') is negative.');
      this._cmd(['c', 'arc', +x, +y, +r, +a0, +a1, !!ccw]);
    }
    arcTo(x1, y1, x2, y2, r) {
      if (+r < 0) fail('IndexSizeError', 'The radius provided (' + r + ') is negative.');
      this._call('arcTo', [x1, y1, x2, y2, r]);
    }
    ellipse(x, y, rx, ry, rot, a0, a1, ccw) { this._cmd(['c', 'ellipse', +x, +y, +rx, +ry, +rot, +a0, +a1, !!ccw]); }
    rect(x, y, w, h) { this._call('rect', [x, y, w, h]); }
    roundRect(x, y, w, h, radii) {
      const r = Array.isArray(radii) ? radii.map((v) => +v) : [radii === undefined ? 0 : +radii];
      this._cmd(['c', 'roundRect', +x, +y, +w, +h, r]);
    }
    quadraticCurveTo(cx, cy, x, y) { this._call('quadraticCurveTo', [cx, cy, x, y]); }
    bezierCurveTo(c1x, c1y, c2x, c2y, x, y) { this._call('bezierCurveTo', [c1x, c1y, c2x, c2y, x, y]); }
    fill(rule) { this._cmd(rule === 'evenodd' ? ['c', 'fill', 'evenodd'] : ['c', 'fill']); }
    stroke() { this._cmd(['c', 'stroke']); }
    clip(rule) { this._cmd(rule === 'evenodd' ? ['c', 'clip', 'evenodd'] : ['c', 'clip']); }
    // Rectangles, text, images
    fillRect(x, y, w, h) { this._call('fillRect', [x, y, w, h]); }
    strokeRect(x, y, w, h) { this._call('strokeRect', [x, y, w, h]); }
    clearRect(x, y, w, h) { this._call('clearRect', [x, y, w, h]); }
    fillText(t, x, y, maxWidth) { this._text('fillText', t, x, y, maxWidth); }
    strokeText(t, x, y, maxWidth) { this._text('strokeText', t, x, y, maxWidth); }
    _text(method, t, x, y, maxWidth) {
      const cmd = ['c', method, String(t), +x, +y];
      if (maxWidth !== undefined) cmd.push(+maxWidth);
      this._cmd(cmd);
    }
    measureText(text) {
      const m = query({ q: 'measureText', font: this._state.font, text: String(text) });
      const out = { width: 0, actualBoundingBoxLeft: 0, actualBoundingBoxRight: 0, actualBoundingBoxAscent: 0,
                    actualBoundingBoxDescent: 0, fontBoundingBoxAscent: 0, fontBoundingBoxDescent: 0 };
      if (m && typeof m === 'object') for (const k in m) if (typeof m[k] === 'number') out[k] = m[k];
      return out;
    }
    drawImage(source, ...rest) {
      if (!source || !(source instanceof Element)) throw new TypeError("The provided value is not of type 'CanvasImageSource'.");
      if (!source._id) return;
      this._cmd(['c', 'drawImage', { n: source._id }, ...rest.map((v) => +v)]);
    }
    setLineDash(list) {
      if (!Array.isArray(list) || list.some((v) => !(isFinite(+v) && +v >= 0))) return;
      this._dash = list.map((v) => +v);
      this._cmd(['c', 'setLineDash', this._dash]);
    }
    getLineDash() { return this._dash.length % 2 ? this._dash.concat(this._dash) : this._dash.slice(); }
    // Transforms
    translate(x, y) { this._call('translate', [x, y]); }
    rotate(a) { this._call('rotate', [a]); }
    scale(x, y) { this._call('scale', [x, y]); }
    transform(a, b, c, d, e, f) { this._call('transform', [a, b, c, d, e, f]); }
    setTransform(a, b, c, d, e, f) {
      if (a && typeof a === 'object') this._call('setTransform', [a.a ?? 1, a.b ?? 0, a.c ?? 0, a.d ?? 1, a.e ?? 0, a.f ?? 0]);
      else if (a === undefined) this._cmd(['c', 'setTransform']);
      else this._call('setTransform', [a, b, c, d, e, f]);
    }
    resetTransform() { this._cmd(['c', 'resetTransform']); }
    // Gradients
    createLinearGradient(x0, y0, x1, y1) {
      const id = nextGradientId++;
      this._cmd(['g', id, 'linear', +x0, +y0, +x1, +y1]);
      return new CanvasGradient(this, id);
    }
    createRadialGradient(x0, y0, r0, x1, y1, r1) {
      const id = nextGradientId++;
      this._cmd(['g', id, 'radial', +x0, +y0, +r0, +x1, +y1, +r1]);
      return new CanvasGradient(this, id);
    }
  }
  for (const name in kCanvasDefaults) {
    Object.defineProperty(CanvasRenderingContext2D.prototype, name, {
      get() { return this._state[name]; },
      set(v) {
        if (name === 'fillStyle' || name === 'strokeStyle' || name === 'shadowColor') {
          if (v instanceof CanvasGradient && name !== 'shadowColor') {
            this._state[name] = v;
            this._cmd(['s', name, { g: v._id }]);
            return;
          }
          if (typeof v !== 'string') return;
          this._state[name] = v;
          this._cmd(['s', name, v]);
          return;
        }
        if (name === 'imageSmoothingEnabled') v = !!v;
        else if (typeof kCanvasDefaults[name] === 'number') v = +v;
        else v = String(v);
        if (!canvasValue(name, v)) return;
        this._state[name] = v;
        this._cmd(['s', name, v]);
      },
    });
  }

  // --- Document and window ---------------------------------------------------------------------
  class Document extends Node {
    constructor() { super(DOCUMENT); }
    get nodeName() { return '#document'; }
    get documentElement() { return this._first; }
    get head() { return rootHead; }
    get body() { return rootBody; }
    get readyState() { return readyState; }
    get visibilityState() { return visible ? 'visible' : 'hidden'; }
    get hidden() { return !visible; }
    get activeElement() { return rootBody; }
    get defaultView() { return g; }
    get title() { const t = this.querySelector('title'); return t ? t.textContent : ''; }
    set title(v) { const t = this.querySelector('title'); if (t) t.textContent = v; }
    createElement(tag) {
      tag = String(tag);
      if (!kNameRe.test(tag)) fail('InvalidCharacterError', "The tag name provided ('" + tag + "') is not a valid name.");
      return new Element(tag, false);
    }
    createElementNS(ns, tag) {
      tag = String(tag);
      if (!kNameRe.test(tag.replace(/^\w+:/, ''))) fail('InvalidCharacterError', "The tag name provided ('" + tag + "') is not a valid name.");
      return new Element(tag.replace(/^\w+:/, ''), ns === 'http://www.w3.org/2000/svg');
    }
    createTextNode(data) { return new Text(data); }
    createComment(data) { return new Comment(data); }
    createDocumentFragment() { return new DocumentFragment(); }
    createEvent() { return makeEvent(''); }
    // Lookups between two changes of the tree or of an id answer from a memo.
    getElementById(id) {
      id = String(id);
      if (idMemoVersion !== treeVersion) {
        idMemo.clear();
        idMemoVersion = treeVersion;
      }
      if (idMemo.has(id)) return idMemo.get(id);
      const found = findById(this, id);
      if (idMemo.size > 4096) idMemo.clear();
      idMemo.set(id, found);
      return found;
    }
    importNode(n, deep) {
      if (!(n instanceof Node)) throw notOfType('importNode', 'Document', 1, 'Node');
      return clone(n, !!deep);
    }
    adoptNode(n) {
      if (!(n instanceof Node)) throw notOfType('adoptNode', 'Document', 1, 'Node');
      if (n._parent) remove(n);
      return n;
    }
  }
  let treeVersion = 0;
  let idMemoVersion = -1;
  const idMemo = new Map();
  const document = new Document();
  const rootHtml = new Element('html', false);
  const rootHead = new Element('head', false);
  const rootBody = new Element('body', false);
  appendQuiet(document, rootHtml);
  appendQuiet(rootHtml, rootHead);
  appendQuiet(rootHtml, rootBody);
  let readyState = 'loading';
  let visible = true;

  // Sends the markup's tree: the three roots adopted with their attributes, every other node
  // created and inserted in document order.
  function establishDocument() {
    const roots = [[rootHtml, 'html'], [rootHead, 'head'], [rootBody, 'body']];
    for (const [el, which] of roots) {
      el._id = nextNodeId++;
      byId.set(el._id, el);
      const created = createOp(el);
      op({ op: 'el', id: el._id, adopt: which, attrs: created.attrs });
    }
    for (const [el] of roots) {
      for (let c = el._first; c; c = c._next) {
        if (c === rootHead || c === rootBody) continue;
        send(c);
        if (c._id) op(insOp(c));
      }
    }
  }

  function getComputedStyle(el, pseudo) {
    if (!(el instanceof Element)) throw notOfType('getComputedStyle', 'Window', 1, 'Element');
    const values = el instanceof Element && el._id ? query(pseudo ? { q: 'cs', id: el._id, pseudo: String(pseudo) } : { q: 'cs', id: el._id }) : null;
    const map = values && typeof values === 'object' ? values : {};
    const style = {
      getPropertyValue(name) {
        name = String(name);
        if (name in map) return String(map[name]);
        if (name.startsWith('--') && el._id) {
          const v = query({ q: 'cs', id: el._id, prop: name });
          return typeof v === 'string' ? v : '';
        }
        return '';
      },
      get length() { return Object.keys(map).length; },
      item(i) { return Object.keys(map)[i] || ''; },
    };
    for (const k in map) {
      style[k] = String(map[k]);
      if (k.includes('-') && !k.startsWith('--')) style[k.replace(/^-/, '').replace(/-([a-z])/g, (m, c) => c.toUpperCase())] = String(map[k]);
    }
    return style;
  }
  // A media query list answers for the viewport and colour scheme as they are now; the lists that
  // have change listeners are evaluated again after every viewport or theme change and tell them
  // when they flip.
  const watchedMedia = new Set();
  function mediaMatches(text) {
    const answer = query({ q: 'matchMedia', query: text });
    return !!(answer && answer.matches === true);
  }
  function matchMedia(text) {
    text = String(text);
    const listeners = [];   // functions, objects with handleEvent, or the onchange slot
    const handler = { fn: null };
    let last = mediaMatches(text);
    const watch = () => {
      if (listeners.length > 0) watchedMedia.add(list);
      else watchedMedia.delete(list);
    };
    const add = (fn) => {
      if (typeof fn !== 'function' && !(fn && typeof fn.handleEvent === 'function')) return;
      if (listeners.includes(fn)) return;
      listeners.push(fn);
      last = mediaMatches(text);
      watch();
    };
    const remove = (fn) => {
      const i = listeners.indexOf(fn);
      if (i >= 0) listeners.splice(i, 1);
      watch();
    };
    const list = {
      media: text,
      get matches() { return mediaMatches(text); },
      get onchange() { return handler.fn; },
      set onchange(fn) {
        handler.fn = typeof fn === 'function' ? fn : null;
        if (handler.fn && !listeners.includes(handler)) listeners.push(handler);
        if (!handler.fn) remove(handler);
        last = mediaMatches(text);
        watch();
      },
      addListener(fn) { add(fn); },
      removeListener(fn) { remove(fn); },
      addEventListener(type, fn) { if (String(type) === 'change') add(fn); },
      removeEventListener(type, fn) { if (String(type) === 'change') remove(fn); },
      dispatchEvent(event) {
        if (!(event instanceof Event)) {
          throw new TypeError("Failed to execute 'dispatchEvent' on 'EventTarget': parameter 1 is not of type 'Event'.");
        }
        deliver(event);
        return !event.defaultPrevented;
      },
      _check() {
        const now = mediaMatches(text);
        if (now === last) return;
        last = now;
        const event = makeEvent('change');
        event.matches = now;
        event.media = text;
        event.isTrusted = true;
        deliver(event);
      },
    };
    function deliver(event) {
      const st = event[kEventState];
      st.target = list;
      st.currentTarget = list;
      st.phase = 2;
      for (const fn of listeners.slice()) {
        if (!listeners.includes(fn)) continue;
        try {
          if (fn === handler) { if (handler.fn) handler.fn.call(list, event); }
          else if (typeof fn === 'function') fn.call(list, event);
          else fn.handleEvent(event);
        } catch (e) {
          report(e);
        }
        if (st.stopNow) break;
      }
      st.phase = 0;
      st.currentTarget = null;
    }
    return list;
  }
  function checkMedia() {
    for (const list of [...watchedMedia]) list._check();
  }

  // --- Timers and frames -----------------------------------------------------------------------
  const timers = new Map();       // id -> {fn, args, interval delay or -1}
  let nextTimerId = 1;
  function arm(fn, delay, args, repeat) {
    if (typeof fn !== 'function') return 0;
    const id = nextTimerId++;
    delay = Math.max(0, +delay || 0);
    timers.set(id, { fn, args, repeat: repeat ? delay : -1 });
    call('timer', [id, delay]);
    return id;
  }
  function disarm(id) {
    id = +id;
    if (!timers.has(id)) return;
    timers.delete(id);
    host('clearTimer', '' + id);
  }
  function fireTimer(id) {
    const t = timers.get(id);
    if (!t) return;
    if (t.repeat < 0) timers.delete(id);
    try { t.fn(...t.args); } catch (e) { report(e); }
    // An interval that its own callback did not clear runs again.
    if (t.repeat >= 0 && timers.get(id) === t) call('timer', [id, t.repeat]);
  }
  let frameCallbacks = new Map();
  let nextFrameId = 1;
  let frameAsked = false;
  function requestAnimationFrame(fn) {
    if (typeof fn !== 'function') throw new TypeError("The callback provided as parameter 1 is not a function.");
    const id = nextFrameId++;
    frameCallbacks.set(id, fn);
    if (!frameAsked) {
      frameAsked = true;
      host('raf', '');
    }
    return id;
  }
  function runFrame(time) {
    const callbacks = frameCallbacks;
    frameCallbacks = new Map();
    frameAsked = false;
    for (const fn of callbacks.values()) {
      try { fn(time); } catch (e) { report(e); }
    }
  }

  // --- Web Animations --------------------------------------------------------------------------
  // Element.animate and the Animation objects of script. The bundle runs each animation's timing
  // model on its own clock (performance.now): play, pause, seeking, rates, the pending state until
  // a task of its own, the finished state, the promises and the "finish" and "cancel" events. The
  // renderer samples what the bundle tells it: at the end of the tick (and before a layout read)
  // the animations that changed go in one "anim" batch, each as its whole description (keyframes,
  // timing, and its start time on the bundle's clock or the time it holds), or as a removal. The
  // CSS animations and transitions come from the renderer's "anims" answer; what script does to
  // one of them goes as a control entry that names it by its kind, name and origin.
  const kMaxAnimationEntries = 4096;   // the renderer reads this many entries of a batch
  const dirtyAnimations = new Set();   // animations whose entry the next batch carries
  const sentAnimations = new Set();    // Web Animations the renderer holds, and those waiting for their target
  const allAnimations = new Set();     // the animations that are not idle, in creation order
  let nextAnimationId = 1;
  // The animations' clock stands still within a turn of the bundle's, as a browser's timeline
  // time stands still within a frame: each dispatch reads the clock afresh once.
  let animTime = null;
  const animClock = () => (animTime === null ? (animTime = host('now', '')) : animTime);
  // The tick's batch: the changed animations, and those whose target was sent or removed since.
  function flushAnims() {
    removeReplaced();
    for (const a of sentAnimations) if (a._targetId() !== a._sentTarget) dirtyAnimations.add(a);
    if (dirtyAnimations.size === 0) return;
    const entries = [];
    for (const a of dirtyAnimations) {
      const entry = a._entry();
      if (entry !== null) entries.push(entry);
    }
    dirtyAnimations.clear();
    for (let i = 0; i < entries.length; i += kMaxAnimationEntries) call('anim', entries.slice(i, i + kMaxAnimationEntries));
  }
  // A finished animation that fills, all of whose properties later finished and filling
  // animations of its element also animate, is removed, as a browser removes it: it shows
  // nothing any more, and the widget that makes one such animation a frame keeps few.
  function removeReplaced() {
    const byTarget = new Map();
    for (const a of allAnimations) {
      if (!a._replaceable()) continue;
      const target = a._effect._target;
      if (!byTarget.has(target)) byTarget.set(target, []);
      byTarget.get(target).push(a);
    }
    const replaced = [];
    for (const list of byTarget.values()) {
      const covered = new Set();
      for (let i = list.length - 1; i >= 0; i--) {
        const a = list[i];
        const properties = a._properties();
        if (i < list.length - 1 && properties.every((p) => covered.has(p))) replaced.push(a);
        for (const p of properties) covered.add(p);
      }
    }
    // Their events in the order the animations were made.
    for (const a of replaced.sort((x, y) => x._aid - y._aid)) a._replace();
  }
  const animationError = (method, on, message) => new TypeError("Failed to execute '" + method + "' on '" + on + "': " + message);

  // Easings: the keywords, cubic-bezier(), steps() and linear(); each gives a function of the
  // input progress and the before flag, or null for a text that is none of them.
  const kBezierKeywords = { ease: [0.25, 0.1, 0.25, 1], 'ease-in': [0.42, 0, 1, 1], 'ease-out': [0, 0, 0.58, 1],
                            'ease-in-out': [0.42, 0, 0.58, 1] };
  const kNumberText = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;
  function bezier(x1, y1, x2, y2) {
    const at = (a, b, t) => ((1 - 3 * b + 3 * a) * t + (3 * b - 6 * a)) * t * t + 3 * a * t;
    const slope = (a, b, t) => 3 * (1 - 3 * b + 3 * a) * t * t + 2 * (3 * b - 6 * a) * t + 3 * a;
    return (x) => {
      if (x <= 0 || x >= 1) {
        const k = x <= 0 ? (x1 > 0 ? y1 / x1 : x2 > 0 ? y2 / x2 : 0) : (x2 < 1 ? (y2 - 1) / (x2 - 1) : x1 < 1 ? (y1 - 1) / (x1 - 1) : 0);
        return x <= 0 ? k * x : 1 + k * (x - 1);
      }
      let lo = 0, hi = 1, t = x;
      for (let i = 0; i < 8; i++) {
        const d = at(x1, x2, t) - x;
        const s = slope(x1, x2, t);
        if (Math.abs(d) < 1e-7) return at(y1, y2, t);
        if (Math.abs(s) < 1e-6) break;
        t -= d / s;
      }
      t = x;
      for (let i = 0; i < 40; i++) {
        const v = at(x1, x2, t);
        if (Math.abs(v - x) < 1e-7) break;
        if (v < x) lo = t; else hi = t;
        t = (lo + hi) / 2;
      }
      return at(y1, y2, t);
    };
  }
  function steps(n, position) {
    const jumps = n + (position === 'jump-both' ? 1 : position === 'jump-none' ? -1 : 0);
    const starts = position === 'jump-start' || position === 'start' || position === 'jump-both';
    return (x, before) => {
      let current = Math.floor(x * n);
      if (starts) current += 1;
      if (before && Math.floor(x * n) === x * n) current -= 1;
      if (x >= 0 && current < 0) current = 0;
      if (x <= 1 && current > jumps) current = jumps;
      return current / jumps;
    };
  }
  function linearPoints(inside) {
    const points = [];
    for (const part of inside.split(',')) {
      const words = part.trim().split(/\s+/);
      if (words.length < 1 || words.length > 3 || !kNumberText.test(words[0])) return null;
      const y = +words[0];
      const stops = [];
      for (const w of words.slice(1)) {
        if (!w.endsWith('%') || !kNumberText.test(w.slice(0, -1))) return null;
        stops.push(+w.slice(0, -1) / 100);
      }
      if (stops.length === 0) points.push([y, null]);
      for (const s of stops) points.push([y, s]);
    }
    if (points.length < 2) return null;
    // Missing inputs: the first 0, the last 1, none below an earlier one, the rest spread evenly.
    if (points[0][1] === null) points[0][1] = 0;
    if (points[points.length - 1][1] === null) points[points.length - 1][1] = Math.max(1, ...points.filter((p) => p[1] !== null).map((p) => p[1]));
    let largest = -Infinity;
    for (const p of points) if (p[1] !== null) { p[1] = Math.max(p[1], largest); largest = p[1]; }
    for (let i = 1; i < points.length; i++) {
      if (points[i][1] !== null) continue;
      let j = i;
      while (points[j][1] === null) j++;
      const from = points[i - 1][1], to = points[j][1];
      for (let k = i; k < j; k++) points[k][1] = from + (to - from) * (k - i + 1) / (j - i + 1);
      i = j;
    }
    return (x) => {
      let i = 1;
      while (i < points.length - 1 && x > points[i][1]) i++;
      const [y0, x0] = points[i - 1], [y1, x1] = points[i];
      return x1 === x0 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    };
  }
  function easingOf(text) {
    const s = String(text).trim();
    if (s === 'linear') return (x) => x;
    if (s in kBezierKeywords) return bezier(...kBezierKeywords[s]);
    if (s === 'step-start') return steps(1, 'jump-start');
    if (s === 'step-end') return steps(1, 'jump-end');
    const call = /^([a-z-]+)\((.*)\)$/s.exec(s);
    if (!call) return null;
    if (call[1] === 'cubic-bezier') {
      const n = call[2].split(',').map((p) => p.trim());
      if (n.length !== 4 || !n.every((p) => kNumberText.test(p))) return null;
      const [x1, y1, x2, y2] = n.map(Number);
      return x1 < 0 || x1 > 1 || x2 < 0 || x2 > 1 ? null : bezier(x1, y1, x2, y2);
    }
    if (call[1] === 'steps') {
      const n = call[2].split(',').map((p) => p.trim());
      if (n.length > 2 || !/^\+?\d+$/.test(n[0])) return null;
      const position = n.length === 2 ? n[1] : 'jump-end';
      if (!['jump-start', 'jump-end', 'jump-none', 'jump-both', 'start', 'end'].includes(position)) return null;
      const count = +n[0];
      return count < 1 || (position === 'jump-none' && count < 2) ? null : steps(count, position);
    }
    if (call[1] === 'linear') return linearPoints(call[2]);
    return null;
  }
  function checkedEasing(value, method, on) {
    const text = String(value).trim();
    if (text.length === 0 || text.length > 4096 || easingOf(text) === null) {
      throw animationError(method, on, "'" + String(value) + "' is not a valid value for easing");
    }
    return text;
  }

  // Keyframes as script gives them, a list of keyframes or one object of value lists, become
  // keyframes of the renderer's form: a computed offset each, an easing, an optional composite,
  // and the values of CSS properties by their CSS names.
  const isKeyframeProperty = (key) => key.startsWith('--') ||
    (key !== 'offset' && key !== 'easing' && key !== 'composite' && !/^(animation|transition)/.test(key) && isStyleName(key) && !key.includes('-') && key[0] !== 'W');
  const cssPropertyName = (key) => {
    if (key.startsWith('--')) return key;
    if (key === 'cssFloat') return 'float';
    const dashed = key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase());
    return dashed.startsWith('webkit-') ? '-' + dashed : dashed;
  };
  const kComposites = ['replace', 'add', 'accumulate'];
  function checkedComposite(value, method, on, auto) {
    const text = String(value);
    if (!kComposites.includes(text) && !(auto && text === 'auto')) {
      throw animationError(method, on, "The provided value '" + text + "' is not a valid enum value of type " + (auto ? 'CompositeOperationOrAuto.' : 'CompositeOperation.'));
    }
    return text;
  }
  function offsetOf(value, method, on) {
    if (value === null || value === undefined) return null;
    const n = +value;
    if (!Number.isFinite(n)) throw animationError(method, on, 'Non numeric offset provided');
    if (n < 0 || n > 1) throw animationError(method, on, 'Offsets must be null or in the range [0,1].');
    return n;
  }
  function processKeyframes(input, method, on) {
    if (input === null || input === undefined) return [];
    if (typeof input !== 'object') {
      throw animationError(method, on, "The provided value is not of type '(sequence<object> or object)'.");
    }
    const frames = [];
    if (typeof input[Symbol.iterator] === 'function') {
      for (const k of input) {
        if (k !== null && k !== undefined && typeof k !== 'object') {
          throw animationError(method, on, 'Keyframes must be objects.');
        }
        const source = k || {};
        const frame = { offset: offsetOf(source.offset, method, on),
                        easing: source.easing === undefined ? 'linear' : checkedEasing(source.easing, method, on),
                        composite: source.composite === undefined ? 'auto' : checkedComposite(source.composite, method, on, true),
                        values: {} };
        for (const key of Object.keys(source).sort()) {
          if (isKeyframeProperty(key)) frame.values[key] = String(source[key]);
        }
        frames.push(frame);
      }
      let last = 0;
      for (const f of frames) {
        if (f.offset === null) continue;
        if (f.offset < last) throw animationError(method, on, 'Offsets must be monotonically non-decreasing.');
        last = f.offset;
      }
    } else {
      // One list of values per property: each list spread from 0 to 1 (a lone value at 1), the
      // keyframes of one offset merged, then the offsets, easings and composites given applied in
      // order.
      const byOffset = new Map();
      for (const key of Object.keys(input).sort()) {
        if (!isKeyframeProperty(key)) continue;
        const raw = input[key];
        const list = raw !== null && typeof raw === 'object' && typeof raw[Symbol.iterator] === 'function' ? [...raw] : [raw];
        list.forEach((v, i) => {
          const at = list.length === 1 ? 1 : i / (list.length - 1);
          if (!byOffset.has(at)) byOffset.set(at, { offset: null, computed: at, easing: 'linear', composite: 'auto', values: {} });
          byOffset.get(at).values[key] = String(v);
        });
      }
      frames.push(...[...byOffset.values()].sort((a, b) => a.computed - b.computed));
      const listOf = (v) => (v !== null && typeof v === 'object' && typeof v[Symbol.iterator] === 'function' ? [...v] : v === undefined ? [] : [v]);
      const offsets = listOf(input.offset).map((v) => offsetOf(v, method, on));
      const easings = listOf(input.easing).map((v) => checkedEasing(v, method, on));
      const composites = listOf(input.composite).map((v) => checkedComposite(v, method, on, true));
      frames.forEach((f, i) => {
        if (i < offsets.length) f.offset = offsets[i];
        if (easings.length > 0) f.easing = easings[i % easings.length];
        if (composites.length > 0) f.composite = composites[i % composites.length];
      });
      let last = 0;
      for (const f of frames) {
        if (f.offset === null) continue;
        if (f.offset < last) throw animationError(method, on, 'Offsets must be monotonically non-decreasing.');
        last = f.offset;
      }
    }
    // The computed offsets: the first 0 and the last 1 when not given, the others spread evenly
    // between the given ones around them.
    const computed = frames.map((f) => f.offset);
    if (computed.length > 1 && computed[0] === null) computed[0] = 0;
    if (computed.length > 0 && computed[computed.length - 1] === null) computed[computed.length - 1] = 1;
    for (let i = 1; i < computed.length; i++) {
      if (computed[i] !== null) continue;
      let j = i;
      while (computed[j] === null) j++;
      for (let k = i; k < j; k++) computed[k] = computed[i - 1] + (computed[j] - computed[i - 1]) * (k - i + 1) / (j - i + 1);
      i = j;
    }
    frames.forEach((f, i) => { f.computed = computed[i]; });
    return frames;
  }

  // Timing options: a number (the duration) or an object of the members a browser reads.
  const kFills = ['none', 'forwards', 'backwards', 'both', 'auto'];
  const kDirections = ['normal', 'reverse', 'alternate', 'alternate-reverse'];
  function enumOf(value, allowed, member, type, method, on) {
    const text = String(value);
    if (!allowed.includes(text)) {
      throw animationError(method, on, "Failed to read the '" + member + "' property from 'EffectTiming': The provided value '" + text +
                                       "' is not a valid enum value of type " + type + '.');
    }
    return text;
  }
  function finiteOf(value, method, on) {
    const n = +value;
    if (!Number.isFinite(n)) throw animationError(method, on, 'The provided double value is non-finite.');
    return n;
  }
  function durationOf(value, method, on) {
    if (value === 'auto') return 'auto';
    if (typeof value === 'string') throw animationError(method, on, "Invalid duration value '" + value + "'.");
    const n = +value;
    if (Number.isNaN(n)) throw animationError(method, on, 'The provided double value is non-finite.');
    if (n < 0) throw animationError(method, on, 'duration must be non-negative or auto');
    return n;
  }
  function applyTiming(t, options, method, on) {
    if (typeof options === 'number' || (options !== null && typeof options !== 'object' && options !== undefined)) {
      t.duration = durationOf(+options, method, on);
      return t;
    }
    if (options === null || options === undefined) return t;
    const next = Object.assign({}, t);
    if (options.delay !== undefined) next.delay = finiteOf(options.delay, method, on);
    if (options.endDelay !== undefined) next.endDelay = finiteOf(options.endDelay, method, on);
    if (options.fill !== undefined) next.fill = enumOf(options.fill, kFills, 'fill', 'FillMode', method, on);
    if (options.iterationStart !== undefined) {
      next.iterationStart = finiteOf(options.iterationStart, method, on);
      if (next.iterationStart < 0) throw animationError(method, on, 'iterationStart must be non-negative');
    }
    if (options.iterations !== undefined) {
      const n = +options.iterations;
      if (Number.isNaN(n)) throw animationError(method, on, 'iterationCount must be non-negative');
      if (n < 0) throw animationError(method, on, 'iterationCount must be non-negative');
      next.iterations = n;
    }
    if (options.duration !== undefined) next.duration = durationOf(options.duration, method, on);
    if (options.direction !== undefined) next.direction = enumOf(options.direction, kDirections, 'direction', 'PlaybackDirection', method, on);
    if (options.easing !== undefined) next.easing = checkedEasing(options.easing, method, on);
    return Object.assign(t, next);
  }
  const defaultTiming = () => ({ delay: 0, endDelay: 0, fill: 'auto', iterationStart: 0, iterations: 1, duration: 'auto',
                                 direction: 'normal', easing: 'linear' });
  const durationMs = (t) => (t.duration === 'auto' ? 0 : t.duration);
  const activeDuration = (t) => (durationMs(t) === 0 || t.iterations === 0 ? 0 : durationMs(t) * t.iterations);
  const endTimeOf = (t) => Math.max(t.delay + activeDuration(t) + t.endDelay, 0);

  // The Web Animations timing model at a local time: phase, active time, iteration and progress.
  function timingAt(t, local, forwards) {
    const duration = durationMs(t);
    const active = activeDuration(t);
    const end = endTimeOf(t);
    const fill = t.fill === 'auto' ? 'none' : t.fill;
    const out = { endTime: end, activeDuration: active, localTime: local, progress: null, currentIteration: null };
    if (local === null) return out;
    const before = Math.max(Math.min(t.delay, end), 0);
    const after = Math.max(Math.min(t.delay + active, end), 0);
    const phase = local < before || (!forwards && local === before) ? 'before'
      : (forwards ? local >= after : local > after) ? 'after' : 'active';
    let activeTime;
    if (phase === 'before') {
      if (fill !== 'backwards' && fill !== 'both') return out;
      activeTime = Math.max(local - t.delay, 0);
    } else if (phase === 'active') {
      activeTime = local - t.delay;
    } else {
      if (fill !== 'forwards' && fill !== 'both') return out;
      activeTime = Math.max(Math.min(local - t.delay, active), 0);
    }
    let overall = duration === 0 ? (phase === 'before' ? 0 : t.iterations) : activeTime / duration;
    overall += t.iterationStart;
    const base = Number.isFinite(overall) ? overall : t.iterationStart;
    let simple = base - Math.trunc(base);
    if (phase !== 'before' && simple === 0 && activeTime === active && t.iterations !== 0 && (overall !== 0 || active !== 0)) simple = 1;
    const iteration = phase === 'after' && t.iterations === Infinity ? Infinity : Math.floor(overall) - (simple === 1 ? 1 : 0);
    const odd = (c) => Number.isFinite(c) && c - 2 * Math.trunc(c / 2) !== 0;
    const reversed = t.direction === 'reverse' || (t.direction === 'alternate' && odd(iteration)) ||
      (t.direction === 'alternate-reverse' && odd(iteration + 1));
    const directed = reversed ? 1 - simple : simple;
    const easing = easingOf(t.easing) || ((x) => x);
    out.progress = easing(directed, reversed ? phase === 'after' : phase === 'before');
    out.currentIteration = iteration;
    return out;
  }

  class AnimationEffect {
    constructor(key) { if (key !== kListMaker) throw new TypeError("Failed to construct 'AnimationEffect': Illegal constructor"); }
    getTiming() { return Object.assign({}, this._timing); }
    getComputedTiming() {
      const a = this._animation;
      const time = a ? a.currentTime : null;
      const c = timingAt(this._timing, time, !a || a._rate >= 0);
      const timing = this.getTiming();
      timing.fill = timing.fill === 'auto' ? 'none' : timing.fill;
      timing.duration = durationMs(timing);
      return Object.assign(timing, c);
    }
    updateTiming(options) {
      applyTiming(this._timing, options, 'updateTiming', 'AnimationEffect');
      if (this._animation) {
        this._animation._changed();
        this._animation._updateFinished(false, false);
      }
    }
    get target() { return this._target; }
    set target(el) { this._target = el instanceof Element ? el : null; if (this._animation) this._animation._changed(); }
    get composite() { return this._composite; }
    getKeyframes() {
      return this._frames.map((f) => {
        const k = { offset: f.offset, easing: f.easing, composite: f.composite, computedOffset: f.computed };
        for (const key of Object.keys(f.values)) k[key] = f.values[key];
        return k;
      });
    }
    setKeyframes(keyframes) {
      this._frames = processKeyframes(keyframes, 'setKeyframes', 'KeyframeEffect');
      if (this._animation) this._animation._changed();
    }
  }
  class KeyframeEffect extends AnimationEffect {
    constructor(target, keyframes, options) {
      super(kListMaker);
      this._start(target, keyframes, options, 'KeyframeEffect', 'constructor');
    }
    _start(target, keyframes, options, method, on) {
      if (target !== null && target !== undefined && !(target instanceof Element)) {
        throw new TypeError("Failed to construct 'KeyframeEffect': parameter 1 is not of type 'Element'.");
      }
      this._frames = processKeyframes(keyframes, method, on);
      this._timing = applyTiming(defaultTiming(), options, method, on);
      this._composite = options && typeof options === 'object' && options.composite !== undefined
        ? checkedComposite(options.composite, method, on, false) : 'replace';
      this._target = target || null;
      this._animation = null;
    }
  }
  function makeEffect(target, keyframes, options, method, on) {
    const effect = Object.create(KeyframeEffect.prototype);
    effect._start(target, keyframes, options, method, on);
    return effect;
  }

  class AnimationPlaybackEvent extends Event {
    constructor(type, init) {
      if (arguments.length === 0) throw new TypeError("Failed to construct 'AnimationPlaybackEvent': 1 argument required, but only 0 present.");
      super(type, init);
      this[kEventState].currentTime = init && init.currentTime !== undefined ? init.currentTime : null;
      this[kEventState].timelineTime = init && init.timelineTime !== undefined ? init.timelineTime : null;
    }
    get currentTime() { return eventState(this, 'currentTime').currentTime; }
    get timelineTime() { return eventState(this, 'timelineTime').timelineTime; }
  }

  // A promise with its settling functions; a rejected one counts as handled, as a browser's
  // ready and finished promises do not report their AbortError.
  function deferred() {
    const d = {};
    d.promise = new Promise((resolve, reject) => { d.resolve = resolve; d.reject = reject; });
    d.promise.catch(() => {});
    d.settled = false;
    return d;
  }
  function settleDeferred(d, ok, value) {
    if (d.settled) return;
    d.settled = true;
    if (ok) d.resolve(value); else d.reject(value);
  }
  const abortError = () => new DOMException('The user aborted a request.', 'AbortError');
  const queueTask = (fn) => arm(fn, 0, [], false);

  class Animation extends EventTarget {
    constructor(effect, timeline) {
      super();
      this._aid = nextAnimationId++;
      this._effect = null;
      this._startTime = null;
      this._holdTime = null;
      this._rate = 1;
      this._pendingRate = null;   // the rate that reverse() and updatePlaybackRate() set once ready
      this._replaceState = 'active';
      this._pending = null;       // the pending task: 'play' or 'pause'
      this._pendingJob = false;
      this._ready = deferred();
      settleDeferred(this._ready, true, this);
      this._finished = deferred();
      this._previous = null;      // the current time at the last update of the finished state
      this._name = '';
      this._css = null;           // a CSS animation's or transition's {kind, name, origin, target}
      this._sentTarget = 0;       // the shadow id the renderer animates, 0 when it has none
      this._timer = 0;            // the timer that looks for the finish
      this._controlled = false;   // a CSS animation's: script has changed it
      if (effect instanceof AnimationEffect) {
        if (effect._animation) effect._animation._effect = null;
        effect._animation = this;
        this._effect = effect;
      }
      void timeline;
    }
    get id() { return this._name; }
    set id(v) { this._name = String(v); }
    get effect() { return this._effect; }
    get timeline() { return documentTimeline; }
    get pending() { return this._pending !== null; }
    get ready() { return this._ready.promise; }
    get finished() { return this._finished.promise; }
    get playbackRate() { return this._rate; }
    set playbackRate(v) {
      const rate = finiteOf(v, 'playbackRate', 'Animation');
      const previous = this.currentTime;
      this._pendingRate = null;
      this._rate = rate;
      if (previous !== null) this._seek(previous);
      this._changed();
      this._updateFinished(true, false);
    }
    // The rate changes once the animation is ready; a paused or idle one takes it at once.
    updatePlaybackRate(v) {
      const rate = finiteOf(v, 'updatePlaybackRate', 'Animation');
      const state = this.playState;
      if (this._pending !== null) {
        this._pendingRate = rate;
      } else if (state === 'idle' || state === 'paused') {
        this.playbackRate = rate;
      } else if (state === 'finished') {
        const time = this.currentTime;
        this._pendingRate = null;
        this._rate = rate;
        if (rate === 0) this._holdTime = time;
        else this._startTime = animClock() - time / rate;
        this._changed();
        this._updateFinished(false, false);
      } else {
        this._pendingRate = rate;
        this._pending = 'play';
        this._ready = deferred();
        this._schedulePending();
        this._holdTime = this.currentTime;
        this._startTime = null;
        this._changed();
      }
    }
    _effectiveRate() { return this._pendingRate === null ? this._rate : this._pendingRate; }
    get startTime() { return this._startTime; }
    set startTime(v) {
      const time = v === null || v === undefined ? null : finiteOf(v, 'startTime', 'Animation');
      const previous = this.currentTime;
      this._holdTime = null;
      this._startTime = time;
      if (time === null) this._holdTime = previous;
      else if (this._rate === 0) this._holdTime = previous;
      if (this._pending !== null) {
        this._pending = null;
        settleDeferred(this._ready, true, this);
      }
      this._changed();
      this._updateFinished(true, false);
    }
    get currentTime() {
      if (this._holdTime !== null) return this._holdTime;
      if (this._startTime === null) return null;
      return (animClock() - this._startTime) * this._rate;
    }
    set currentTime(v) {
      if (v === null || v === undefined) {
        if (this.currentTime !== null) throw new TypeError("Failed to set the 'currentTime' property on 'Animation': currentTime may not be changed from resolved to unresolved");
        return;
      }
      const time = finiteOf(v, 'currentTime', 'Animation');
      this._seek(time);
      if (this._pending === 'pause') {
        this._holdTime = time;
        this._startTime = null;
        this._pending = null;
        settleDeferred(this._ready, true, this);
      }
      this._changed();
      this._updateFinished(true, false);
    }
    get playState() {
      const time = this.currentTime;
      if (time === null && this._pending === null) return 'idle';
      if (this._pending === 'pause' || (this._startTime === null && this._pending !== 'play')) return 'paused';
      const rate = this._effectiveRate();
      if (time !== null && ((rate > 0 && time >= this._end()) || (rate < 0 && time <= 0))) return 'finished';
      return 'running';
    }
    get replaceState() { return this._replaceState; }
    persist() {
      this._replaceState = 'persisted';
      this._changed();
    }
    _replaceable() {
      if (this._css || this._replaceState !== 'active' || !this._effect || !this._effect._target) return false;
      const fill = this._effect._timing.fill;
      return this.playState === 'finished' && (fill === 'forwards' || fill === 'both');
    }
    _properties() {
      const out = new Set();
      for (const f of this._effect._frames) for (const key of Object.keys(f.values)) out.add(key);
      return [...out];
    }
    _replace() {
      this._replaceState = 'removed';
      allAnimations.delete(this);
      dirtyAnimations.add(this);
      queueTask(() => this._fire('remove', this.currentTime));
    }
    play() { this._play(true, 'play'); }
    pause() {
      if (this._pending === 'pause') return;
      const time = this.currentTime;
      if (time === null) {
        if (this._rate >= 0) this._holdTime = 0;
        else {
          if (this._end() === Infinity) fail('InvalidStateError', "Failed to execute 'pause' on 'Animation': Cannot pause, Animation has infinite target effect end.");
          this._holdTime = this._end();
        }
      } else {
        this._holdTime = time;
      }
      this._startTime = null;
      const wasPending = this._pending !== null;
      this._pending = 'pause';
      if (!wasPending) this._ready = deferred();
      this._schedulePending();
      this._changed();
      this._updateFinished(false, false);
    }
    reverse() {
      const pending = this._pendingRate;
      this._pendingRate = -this._effectiveRate();
      try {
        this._play(true, 'reverse');
      } catch (e) {
        this._pendingRate = pending;
        throw e;
      }
    }
    finish() {
      const end = this._end();
      if (this._rate === 0 || (this._rate > 0 && end === Infinity)) {
        fail('InvalidStateError', this._rate === 0 ? "Failed to execute 'finish' on 'Animation': Cannot finish Animation with a playbackRate of 0."
          : "Failed to execute 'finish' on 'Animation': Cannot finish Animation with an infinite target effect end.");
      }
      const limit = this._rate > 0 ? end : 0;
      this._seek(limit);
      if (this._startTime === null) {
        this._startTime = animClock() - limit / this._rate;
        this._holdTime = null;
      }
      if (this._pending !== null && this._startTime !== null) {
        this._holdTime = null;
        this._pending = null;
        settleDeferred(this._ready, true, this);
      }
      this._changed();
      this._updateFinished(true, true);
    }
    cancel() {
      if (this.playState !== 'idle') {
        if (this._pending !== null) {
          this._pending = null;
          settleDeferred(this._ready, false, abortError());
          this._ready = deferred();
          settleDeferred(this._ready, true, this);
        }
        settleDeferred(this._finished, false, abortError());
        this._finished = deferred();
        this._holdTime = null;
        this._startTime = null;
        queueTask(() => this._fire('cancel', null));
      }
      this._holdTime = null;
      this._startTime = null;
      this._previous = null;
      this._disarm();
      this._changed();
    }

    // The effect's end, 0 without an effect.
    _end() { return this._effect ? endTimeOf(this._effect._timing) : 0; }
    _seek(time) {
      if (this._holdTime !== null || this._startTime === null || this._rate === 0) this._holdTime = time;
      else this._startTime = animClock() - time / this._rate;
      this._previous = null;
    }
    // Play, with the automatic rewind at either end.
    _play(rewind, method) {
      const time = this.currentTime;
      const end = this._end();
      const rate = this._effectiveRate();
      let seeked = false;
      if (rate > 0 && rewind && (time === null || time < 0 || time >= end)) {
        this._holdTime = 0;
        seeked = true;
      } else if (rate < 0 && rewind && (time === null || time <= 0 || time > end)) {
        if (end === Infinity) fail('InvalidStateError', "Failed to execute '" + method + "' on 'Animation': Cannot play reversed Animation with infinite target effect end.");
        this._holdTime = end;
        seeked = true;
      } else if (rate === 0 && time === null) {
        this._holdTime = 0;
        seeked = true;
      }
      const hadPending = this._pending !== null;
      if (this._pending === 'pause') this._pending = null;
      if (this._holdTime === null && !seeked && !hadPending && this._pendingRate === null) return;
      if (this._holdTime === null && this._startTime !== null) {
        // A running animation that takes a new rate holds its time until it is ready.
        this._holdTime = time;
      }
      if (this._holdTime !== null) this._startTime = null;
      if (!hadPending) this._ready = deferred();
      this._pending = 'play';
      this._schedulePending();
      this._changed();
      this._updateFinished(false, false);
    }
    // The pending task runs in a task of its own, as a browser's runs at the next frame: the
    // ready time is then.
    _schedulePending() {
      if (this._pendingJob) return;
      this._pendingJob = true;
      queueTask(() => {
        this._pendingJob = false;
        this._runPending();
      });
    }
    _runPending() {
      const task = this._pending;
      if (task === null) return;
      this._pending = null;
      const now = animClock();
      const applyRate = () => {
        if (this._pendingRate === null) return;
        this._rate = this._pendingRate;
        this._pendingRate = null;
      };
      if (task === 'play') {
        applyRate();
        if (this._holdTime !== null) {
          this._startTime = this._rate === 0 ? now : now - this._holdTime / this._rate;
          if (this._rate !== 0) this._holdTime = null;
        }
      } else {
        if (this._startTime !== null && this._holdTime === null) {
          this._holdTime = (now - this._startTime) * this._rate;
          this._startTime = null;
        }
        applyRate();
      }
      settleDeferred(this._ready, true, this);
      this._changed();
      this._updateFinished(false, false);
    }
    // Update the finished state: a running animation that has passed its end holds there, and a
    // newly finished one resolves its promise and queues its "finish" event.
    _updateFinished(didSeek, now) {
      const end = this._end();
      if (this._startTime !== null && this._pending === null) {
        const free = (animClock() - this._startTime) * this._rate;
        if (this._rate > 0 && free >= end) {
          this._holdTime = didSeek ? free : this._previous === null ? end : Math.max(this._previous, end);
        } else if (this._rate < 0 && free <= 0) {
          this._holdTime = didSeek ? free : this._previous === null ? 0 : Math.min(this._previous, 0);
        } else if (this._rate !== 0 && this._holdTime !== null) {
          if (didSeek) this._startTime = animClock() - this._holdTime / this._rate;
          this._holdTime = null;
        }
        if (this._holdTime !== null) {
          this._startTime = didSeek || this._rate === 0 ? this._startTime : animClock() - this._holdTime / this._rate;
        }
      }
      this._previous = this.currentTime;
      const finished = this.playState === 'finished';
      if (finished && !this._finished.settled) {
        if (now) this._notifyFinished();
        else Promise.resolve().then(() => { if (this.playState === 'finished') this._notifyFinished(); });
      } else if (!finished && this._finished.settled) {
        this._finished = deferred();
      }
      this._arm();
    }
    _notifyFinished() {
      if (this._finished.settled) return;
      settleDeferred(this._finished, true, this);
      const time = this.currentTime;
      queueTask(() => this._fire('finish', time));
    }
    _fire(type, time) {
      const e = new AnimationPlaybackEvent(type, { currentTime: time, timelineTime: animClock() });
      dispatch(this, e);
    }
    // A timer for the moment a running animation reaches its end in its direction of play.
    _arm() {
      this._disarm();
      if (this._startTime === null || this._holdTime !== null || this._rate === 0 || this._pending !== null) return;
      const time = this.currentTime;
      const end = this._end();
      const wait = this._rate > 0 ? (end - time) / this._rate : time / -this._rate;
      if (!Number.isFinite(wait)) return;
      this._timer = arm(() => {
        this._timer = 0;
        this._updateFinished(false, false);
        if (!this._css || this._controlled) this._changed();
      }, Math.max(0, Math.ceil(wait)), [], false);
    }
    _disarm() {
      if (this._timer) disarm(this._timer);
      this._timer = 0;
    }
    // The next batch carries the animation's entry, made afresh from its state then.
    _changed() {
      if (this._css) this._controlled = true;
      else if (this.playState !== 'idle' && this._replaceState !== 'removed') allAnimations.add(this);
      else allAnimations.delete(this);
      dirtyAnimations.add(this);
    }
    _targetId() {
      const el = this._css ? this._css.target : this._effect && this._effect._target;
      return el && el._id ? el._id : 0;
    }
    // The entry of the batch: a CSS animation's control; a Web Animation's description while it
    // is current or in effect and its target is in the document, else its removal once sent.
    _entry() {
      const target = this._targetId();
      const idle = this.playState === 'idle';
      const held = this._holdTime !== null || this._startTime === null;
      const time = this.currentTime === null ? 0 : this.currentTime;
      if (this._css) {
        if (!target) return null;
        const entry = { aid: this._aid, target, css: { kind: this._css.kind, name: this._css.name, origin: this._css.origin } };
        if (idle) entry.cancelled = true;
        else {
          entry.playbackRate = this._rate;
          if (held) entry.holdTime = time;
          else entry.startTime = this._startTime;
        }
        return entry;
      }
      const wanted = !idle && this._effect !== null && this._replaceState !== 'removed' &&
        (this._pending !== null || this._relevant());
      if (!wanted) allAnimations.delete(this);
      if (!wanted || target === 0) {
        if (wanted) sentAnimations.add(this);
        else sentAnimations.delete(this);
        const sent = this._sentTarget;
        this._sentTarget = 0;
        return sent !== 0 ? { aid: this._aid, remove: true } : null;
      }
      sentAnimations.add(this);
      this._sentTarget = target;
      const t = this._effect._timing;
      const entry = {
        aid: this._aid, target,
        keyframes: this._effect._frames.map((f) => {
          const k = { offset: f.computed, easing: f.easing };
          if (f.composite !== 'auto') k.composite = f.composite;
          k.values = {};
          for (const key of Object.keys(f.values)) k.values[cssPropertyName(key)] = f.values[key];
          return k;
        }),
        timing: { duration: durationMs(t), delay: t.delay, endDelay: t.endDelay,
                  iterations: t.iterations === Infinity ? null : t.iterations, iterationStart: t.iterationStart,
                  direction: t.direction, fill: t.fill === 'auto' ? 'none' : t.fill, easing: t.easing },
        composite: this._effect._composite,
        playbackRate: this._rate,
      };
      if (held) entry.holdTime = time;
      else entry.startTime = this._startTime;
      return entry;
    }
    // Whether getAnimations lists it: not idle, and current or in effect.
    _relevant() {
      if (this.playState === 'idle' || !this._effect) return false;
      const t = this._effect._timing;
      const time = this.currentTime;
      if (time === null) return this._pending !== null;
      const c = timingAt(t, time, this._rate >= 0);
      if (c.progress !== null) return true;
      const before = Math.max(Math.min(t.delay, endTimeOf(t)), 0);
      const after = Math.max(Math.min(t.delay + activeDuration(t), endTimeOf(t)), 0);
      return (this._rate > 0 && time < after) || (this._rate < 0 && time > before);
    }
  }
  const defineHandlers = (proto, types) => {
    for (const type of types) Object.defineProperty(proto, 'on' + type, handlerProperty(type));
  };
  defineHandlers(Animation.prototype, ['finish', 'cancel', 'remove']);
  const documentTimeline = Object.freeze({ get currentTime() { return animClock(); } });

  // The CSS animations and transitions the renderer runs, as Animation objects: one object for
  // each (kind, element, name, origin), kept while script may still hold it.
  class CSSAnimation extends Animation {
    get animationName() { return this._css.name; }
  }
  class CSSTransition extends Animation {
    get transitionProperty() { return this._css.name; }
  }
  const kMaxCssAnimations = 1024;
  const cssAnimations = new Map();   // "kind element name origin" -> its object
  function cssAnimationOf(record) {
    if (!record || typeof record !== 'object' || typeof record.name !== 'string' || typeof record.origin !== 'number') return null;
    const el = byId.get(record.id);
    if (!(el instanceof Element) || (record.kind !== 'animation' && record.kind !== 'transition')) return null;
    const key = record.kind + ' ' + record.id + ' ' + record.name + ' ' + record.origin;
    let a = cssAnimations.get(key);
    if (a && a._controlled) return a;
    if (!a) {
      a = record.kind === 'animation' ? new CSSAnimation() : new CSSTransition();
      a._css = { kind: record.kind, name: record.name, origin: record.origin, target: el };
      const effect = Object.create(KeyframeEffect.prototype);
      effect._frames = [];
      effect._composite = 'replace';
      effect._target = el;
      effect._animation = a;
      a._effect = effect;
      if (cssAnimations.size >= kMaxCssAnimations) cssAnimations.delete(cssAnimations.keys().next().value);
      cssAnimations.set(key, a);
    }
    const number = (v, d) => (typeof v === 'number' && Number.isFinite(v) ? v : d);
    a._effect._timing = {
      delay: number(record.delay, 0), endDelay: 0, fill: typeof record.fill === 'string' ? record.fill : 'none', iterationStart: 0,
      iterations: record.iterations === null ? Infinity : number(record.iterations, 1), duration: Math.max(0, number(record.duration, 0)),
      direction: typeof record.direction === 'string' ? record.direction : 'normal',
      easing: typeof record.easing === 'string' && easingOf(record.easing) ? record.easing : 'linear',
    };
    a._rate = number(record.playbackRate, 1);
    const time = number(record.currentTime, 0);
    if (record.paused === true || a._rate === 0) {
      a._holdTime = time;
      a._startTime = null;
    } else {
      a._holdTime = null;
      a._startTime = animClock() - time / a._rate;
    }
    a._previous = null;
    a._updateFinished(false, false);
    return a;
  }
  // The animations of `root` (and its subtree): the CSS ones as the renderer lists them, then
  // the Web Animations in the order they were made.
  function animationsOf(root, subtree) {
    const out = [];
    const answer = root._id ? query({ q: 'anims', id: root._id, subtree }) : null;
    if (answer && Array.isArray(answer.list)) {
      for (const record of answer.list) {
        const a = cssAnimationOf(record);
        if (a !== null && a._relevant()) out.push(a);
      }
    }
    for (const a of allAnimations) {
      if (a._css || !a._relevant() && a._pending === null) continue;
      const target = a._effect._target;
      if (target && (target === root || (subtree && root.contains(target)))) out.push(a);
    }
    return out;
  }
  Element.prototype.animate = function animate(keyframes, options) {
    if (!(this instanceof Element)) throw new TypeError('Illegal invocation');
    const effect = makeEffect(this, keyframes, options, 'animate', 'Element');
    const a = new Animation(effect);
    if (options && typeof options === 'object' && options.id !== undefined) a._name = String(options.id);
    a.play();
    return a;
  };
  Element.prototype.getAnimations = function getAnimations(options) {
    if (!(this instanceof Element)) throw new TypeError('Illegal invocation');
    return animationsOf(this, !!(options && typeof options === 'object' && options.subtree));
  };
  Document.prototype.getAnimations = function getAnimations() {
    return this.documentElement ? animationsOf(this.documentElement, true) : [];
  };
  Object.defineProperty(Document.prototype, 'timeline', { configurable: true, get() { return documentTimeline; } });

  // --- Console ---------------------------------------------------------------------------------
  function show(v, depth) {
    if (typeof v === 'string') return depth ? JSON.stringify(v) : v;
    if (v instanceof Error) return (v.name || 'Error') + ': ' + v.message;
    if (v instanceof Node) return v.nodeType === ELEMENT ? '<' + v._tag + '>' : v.nodeName;
    if (typeof v === 'function') return 'function ' + (v.name || '') + '()';
    if (v && typeof v === 'object') {
      if (depth > 2) return Array.isArray(v) ? '[Array]' : '[Object]';
      try {
        if (Array.isArray(v)) return '[' + v.map((x) => show(x, depth + 1)).join(', ') + ']';
        const keys = Object.keys(v);
        return '{' + keys.map((k) => k + ': ' + show(v[k], depth + 1)).join(', ') + '}';
      } catch (e) {
        return '[Object]';
      }
    }
    return String(v);
  }
  function logger(level) {
    return function (...parts) {
      host('log', level + ':' + parts.map((p) => show(p, 0)).join(' '));
    };
  }

  // --- The SDK ---------------------------------------------------------------------------------
  // Calls leave as "bridge" host calls, which the SDK policy checks; what the widget reads is what
  // the boot payload and the later ticks (theme, visibility, safe areas, the bot's data) carried.
  let config = null;
  const answers = new Map();
  let nextCallId = 1;
  function bridge(method, args) { call('bridge', [method, ...args]); }
  function ask(method, args) {
    const id = nextCallId++;
    return new Promise((resolve, reject) => {
      answers.set(id, { resolve, reject });
      bridge(method, [id, ...args]);
    });
  }
  function settle(message) {
    const waiting = answers.get(message.id);
    if (!waiting) return;
    answers.delete(message.id);
    if ('error' in message) {
      const e = new Error(String(message.error));
      if ('reason' in message) e.reason = message.reason;
      waiting.reject(e);
    } else {
      waiting.resolve(message.result);
    }
  }
  function parseTick(payload) {
    try {
      const v = payload ? JSON.parse(payload) : null;
      return v !== null && typeof v === 'object' ? v : null;
    } catch (e) {
      return null;
    }
  }
  // Read-only copies of what the messenger sent: the texts of a map, the numbers of an inset.
  function textMap(from) {
    const to = {};
    if (from && typeof from === 'object') for (const k in from) if (typeof from[k] === 'string') to[k] = from[k];
    return Object.freeze(to);
  }
  const kSafeAreaSides = ['top', 'right', 'bottom', 'left'];
  const kContentSafeAreaSides = ['top', 'right', 'bottom', 'left', 'cornerLeft', 'cornerRight'];
  function inset(from, sides) {
    const to = {};
    for (const side of sides) {
      const v = from && typeof from === 'object' ? from[side] : 0;
      to[side] = typeof v === 'number' && isFinite(v) ? v : 0;
    }
    return Object.freeze(to);
  }
  const textOrNull = (v) => (typeof v === 'string' ? v : null);
  const schemeOf = (theme) => (theme === 'dark' ? 'dark' : 'light');
  const sdk = {
    colorScheme: 'light',
    themeParams: textMap(null),
    contentSafeArea: inset(null, kContentSafeAreaSides),
    deviceSafeArea: inset(null, kSafeAreaSides),
    surface: 'message',
    profile: 1,
    preview: false,
    wallet: false,
    botData: Object.freeze({ chatData: null, publicData: null }),
    context: Object.freeze({ chatType: null, isCopy: false, viewer: null }),
  };
  function takeBoot(c) {
    sdk.colorScheme = schemeOf(c.theme);
    sdk.themeParams = textMap(c.themeParams);
    sdk.contentSafeArea = inset(c.contentSafeArea, kContentSafeAreaSides);
    sdk.deviceSafeArea = inset(c.deviceSafeArea, kSafeAreaSides);
    sdk.surface = c.surface === 'profile' ? 'profile' : 'message';
    sdk.profile = typeof c.profile === 'number' ? c.profile : 1;
    sdk.preview = c.isPreview === true;
    sdk.wallet = c.wallet === true;
    takeBotData(c);
    const viewer = c.viewer && typeof c.viewer === 'object' ? Object.freeze(copy(c.viewer)) : null;
    sdk.context = Object.freeze({ chatType: textOrNull(c.chatType), isCopy: c.isCopy === true, viewer });
  }
  function takeBotData(d) {
    sdk.botData = Object.freeze({ chatData: textOrNull(d.chatData), publicData: textOrNull(d.publicData) });
  }

  // SDK events: at most 16 handlers per event, each called with the SDK object as `this`.
  const kSdkEvents = new Set(['themeChanged', 'activated', 'deactivated', 'contentSafeAreaChanged', 'safeAreaChanged']);
  const kMaxHandlersPerEvent = 16;
  const handlers = new Map();
  function onEvent(type, fn) {
    type = String(type);
    if (!kSdkEvents.has(type)) {
      host('log', 'warn:ZelkoraWidget.onEvent: no event ' + JSON.stringify(type));
      return;
    }
    if (typeof fn !== 'function') return;
    let list = handlers.get(type);
    if (!list) handlers.set(type, list = []);
    if (list.includes(fn)) return;
    if (list.length >= kMaxHandlersPerEvent) {
      host('log', 'warn:ZelkoraWidget.onEvent: ' + type + ' already has ' + kMaxHandlersPerEvent + ' handlers');
      return;
    }
    list.push(fn);
  }
  function offEvent(type, fn) {
    const list = handlers.get(String(type));
    const at = list ? list.indexOf(fn) : -1;
    if (at >= 0) list.splice(at, 1);
  }
  function emit(type) {
    const list = handlers.get(type);
    if (!list) return;
    for (const fn of list.slice()) {
      if (!list.includes(fn)) continue;
      try { fn.call(ZelkoraWidget); } catch (e) { report(e); }
    }
  }

  const ZelkoraWidget = {
    ready() { bridge('ready', []); },
    get profile() { return sdk.profile; },
    isProfileAtLeast(version) { return sdk.profile >= version; },
    get surface() { return sdk.surface; },
    get isPreview() { return sdk.preview; },
    get isActive() { return visible; },
    get colorScheme() { return sdk.colorScheme; },
    get themeParams() { return sdk.themeParams; },
    get safeAreaInset() { return sdk.deviceSafeArea; },
    get contentSafeAreaInset() { return sdk.contentSafeArea; },
    get botData() { return sdk.botData; },
    get context() { return sdk.context; },
    onEvent,
    offEvent,
    openLink(url) { bridge('openLink', [url]); },
    openZelkoraLink(url) { bridge('openZelkoraLink', [url]); },
    copyText(text) { bridge('copyText', [text]); },
    haptic(kind, style) { style === undefined ? bridge('haptic', [kind]) : bridge('haptic', [kind, style]); },
    HapticFeedback: Object.freeze({
      impactOccurred(style) { bridge('haptic', ['impact', style]); },
      notificationOccurred(type) { bridge('haptic', ['notification', type]); },
      selectionChanged() { bridge('haptic', ['selection']); },
    }),
    setResizeAnchor(anchor) {
      if (anchor !== 'top' && anchor !== 'bottom') throw new TypeError('The resize anchor is "top" or "bottom".');
      bridge('setResizeAnchor', [anchor]);
    },
    watchPublicData(on) { bridge('watchPublicData', [on]); },
    request(data, options) { return options === undefined ? ask('request', [data]) : ask('request', [data, options]); },
    wallet: Object.freeze({
      get available() { return sdk.wallet; },
      sendTransaction(transaction, data) { return ask('wallet', ['sendTransaction', transaction, data]); },
      signData(payload, data) { return ask('wallet', ['signData', payload, data]); },
    }),
    storage: {
      local: {},
      session: {},
      commit() { call('storage', { local: this.local, session: this.session }); },
    },
    get config() { return config; },
  };

  // --- Scripts ---------------------------------------------------------------------------------
  const scripts = [];
  let scriptHead = 0;
  const kScriptTypes = new Set(['', 'text/javascript', 'application/javascript', 'module', 'text/ecmascript']);
  function collectScript(el, code) {
    const type = (el.getAttribute('type') || '').trim().toLowerCase();
    if (!kScriptTypes.has(type)) return;
    const description = { id: scripts.length + 1 };
    const src = el.getAttribute('src');
    if (src !== null) description.src = src;
    else description.code = code;
    if (type === 'module') description.type = 'module';
    scripts.push(description);
  }

  // --- The global object -----------------------------------------------------------------------
  const viewport = { innerWidth: 0, innerHeight: 0, dpr: 1 };
  // The global object is the window: an event target at the top of every event path.
  for (const key of ['addEventListener', 'removeEventListener', 'dispatchEvent']) {
    g[key] = EventTarget.prototype[key].bind(g);
  }
  for (const type of kHandlerTypes) {
    Object.defineProperty(g, 'on' + type, Object.getOwnPropertyDescriptor(EventTarget.prototype, 'on' + type));
  }
  Object.defineProperty(g, 'innerWidth', { get: () => viewport.innerWidth, configurable: true });
  Object.defineProperty(g, 'innerHeight', { get: () => viewport.innerHeight, configurable: true });
  Object.defineProperty(g, 'devicePixelRatio', { get: () => viewport.dpr, configurable: true });
  g.window = g;
  g.self = g;
  g.document = document;
  g.ZelkoraWidget = ZelkoraWidget;
  g.setTimeout = (fn, delay, ...args) => arm(fn, delay, args, false);
  g.setInterval = (fn, delay, ...args) => arm(fn, delay, args, true);
  g.clearTimeout = disarm;
  g.clearInterval = disarm;
  g.requestAnimationFrame = requestAnimationFrame;
  g.cancelAnimationFrame = (id) => { frameCallbacks.delete(+id); };
  g.queueMicrotask = (fn) => { Promise.resolve().then(fn); };
  g.getComputedStyle = getComputedStyle;
  g.matchMedia = matchMedia;
  g.console = { log: logger('info'), info: logger('info'), debug: logger('debug'), warn: logger('warn'), error: logger('error') };
  g.performance = { now: () => host('now', '') };
  g.Node = Node;
  g.Element = Element;
  g.HTMLElement = Element;
  g.SVGElement = Element;
  g.HTMLCanvasElement = Element;
  g.Text = Text;
  g.NodeList = NodeList;
  g.HTMLCollection = HTMLCollection;
  g.HTMLOptionsCollection = HTMLOptionsCollection;
  g.Comment = Comment;
  g.DocumentFragment = DocumentFragment;
  g.Document = Document;
  g.EventTarget = EventTarget;
  g.Event = Event;
  g.CustomEvent = CustomEvent;
  g.ToggleEvent = ToggleEvent;
  g.DOMException = DOMException;
  g.CanvasRenderingContext2D = CanvasRenderingContext2D;
  g.CanvasGradient = CanvasGradient;
  g.Animation = Animation;
  g.AnimationEffect = AnimationEffect;
  g.KeyframeEffect = KeyframeEffect;
  g.CSSAnimation = CSSAnimation;
  g.CSSTransition = CSSTransition;
  g.AnimationPlaybackEvent = AnimationPlaybackEvent;

  function copy(from) {
    const to = {};
    if (from && typeof from === 'object') for (const k in from) to[k] = from[k];
    return to;
  }

  g.__zwDispatch = function (name, payload) {
    failure = null;
    animTime = null;
    if (name !== 'endTick') finishPaused();
    const answer = handle(name, payload);
    if (failure !== null) {
      const thrown = failure.error;
      failure = null;
      // The engine loses this call's answer: a pending job makes it run another round of jobs,
      // whose "endTick" resumes a paused dispatch.
      if (paused !== null) Promise.resolve().then(() => {});
      throw thrown;
    }
    return answer;
  };
  function handle(name, payload) {
    switch (name) {
      case 'boot': {
        const boot = JSON.parse(payload);
        config = boot.config || {};
        visible = config.visible !== false;
        pausedRounds = Math.max(0, Math.floor(+config.jobRounds || 0) - 2);
        takeBoot(config);
        if (config.viewport) Object.assign(viewport, { innerWidth: +config.viewport.innerWidth || 0, innerHeight: +config.viewport.innerHeight || 0, dpr: +config.viewport.dpr || 1 });
        const storage = config.storage || {};
        ZelkoraWidget.storage.local = copy(storage.local);
        ZelkoraWidget.storage.session = copy(storage.session);
        parseInto(String(boot.html || ''), document, true, collectScript);
        establishDocument();
        return '';
      }
      case 'nextScript':
        return scriptHead < scripts.length ? JSON.stringify(scripts[scriptHead++]) : '';
      case 'scriptDone':
        return '';
      case 'loaded': {
        readyState = 'interactive';
        const ready = makeEvent('DOMContentLoaded', { bubbles: true });
        dispatch(document, ready);
        readyState = 'complete';
        const load = makeEvent('load');
        dispatch(g, load);
        return '';
      }
      case 'endTick':
        resumePaused();
        flushOps();
        flushAnims();
        return paused === null ? '' : '1';
      case 'timer':
        fireTimer(+payload);
        return '';
      case 'frame':
        runFrame(+payload);
        return '';
      case 'bridge': {
        const message = JSON.parse(payload);
        if (message && message.type === 'answer') settle(message);
        else if (message && message.type === 'data') takeBotData(message);
        return '';
      }
      case 'event': {
        let ev = null;
        try { ev = JSON.parse(payload); } catch (e) { ev = null; }
        startPaused(deliverEvent(ev));
        return '';
      }
      case 'viewport': {
        let v = null;
        try { v = JSON.parse(payload); } catch (e) { v = null; }
        const was = { innerWidth: viewport.innerWidth, dpr: viewport.dpr };
        if (v && typeof v === 'object') {
          if (typeof v.innerWidth === 'number') viewport.innerWidth = v.innerWidth;
          if (typeof v.innerHeight === 'number') viewport.innerHeight = v.innerHeight;
          if (typeof v.dpr === 'number') viewport.dpr = v.dpr;
        }
        deliverTick(name, payload);
        // The window resizes when the messenger changes its width or pixel ratio. The height
        // follows the widget's own content, so a change of it alone is no resize: a listener
        // that grows the page would otherwise resize it again and again.
        if (viewport.innerWidth !== was.innerWidth || viewport.dpr !== was.dpr) {
          const resize = makeEvent('resize');
          resize.isTrusted = true;
          dispatch(g, resize);
        }
        checkMedia();
        return '';
      }
      case 'visibility': {
        const was = visible;
        let v = null;
        try { v = JSON.parse(payload); } catch (e) { v = null; }
        if (v && typeof v.visible === 'boolean') visible = v.visible;
        deliverTick('visibilitychange', '');
        deliverTick(name, payload);
        if (visible !== was) emit(visible ? 'activated' : 'deactivated');
        return '';
      }
      case 'theme': {
        const t = parseTick(payload);
        if (t) {
          sdk.colorScheme = schemeOf(t.theme);
          sdk.themeParams = textMap(t.themeParams);
        }
        deliverTick(name, payload);
        if (t) emit('themeChanged');
        // The colour scheme answers prefers-color-scheme: the lists it flips tell their listeners.
        checkMedia();
        return '';
      }
      case 'safeArea':
      case 'deviceSafeArea': {
        const t = parseTick(payload);
        const device = name === 'deviceSafeArea';
        if (t && device) sdk.deviceSafeArea = inset(t, kSafeAreaSides);
        else if (t) sdk.contentSafeArea = inset(t, kContentSafeAreaSides);
        deliverTick(name, payload);
        if (t) emit(device ? 'safeAreaChanged' : 'contentSafeAreaChanged');
        return '';
      }
      default:
        deliverTick(name, payload);
        return '';
    }
  }
})(globalThis);
