// Regenerates the proxy and Reflect programs and node's answers: `node gen_proxy_reflect.js` in this
// folder (node 20). Writes
//   proxy_reflect_programs.js   the shared prelude on the first line ("// prelude", a tab, the
//                               text), then one program a line: a target, a proxy whose handler logs every
//                               trap call and answers legally or breaking an invariant, then
//                               operations on the proxy through Reflect and the language
//   proxy_reflect.expected      "<program number>\t<log>" with node's log of each program; a
//                               program runs as (function(){PRELUDE PROGRAM}).call(this)
//   function_forms_programs.js  one function form a line with the questions asked of it
//   function_forms.expected     "<program number>\t<answers>": typeof, length, name, this on a
//                               plain call and on a method call, and Function.prototype.toString
// The programs use only the language, Object's statics, Reflect and Proxy (no Array or String
// methods), so an engine with the fundamental built-ins alone can run them. A program's value is
// its log; errors are logged by constructor name, since messages are the engine's own. for-in is
// left out: the order of its trap calls is the implementation's choice.
'use strict';
const fs = require('fs');
const vm = require('vm');

// A small seeded generator (mulberry32) keeps the files stable from run to run.
let seed = 0x5eed1234;
function rand() {
  seed |= 0;
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
function pick(list) { return list[Math.floor(rand() * list.length)]; }

// Shared prelude of every program: the log, value printing and a guarded step.
const kPrelude =
  "var L='';" +
  "function ks(k){return typeof k==='symbol'?'@'+(k.description===undefined?'':k.description):''+k;}" +
  "function fv(v){if(typeof v==='symbol')return ks(v);if(v===null)return 'null';" +
  "if(typeof v==='function')return 'fn';if(typeof v==='object')return v===P?'P':v===T?'T':'obj';return typeof v+':'+v;}" +
  "function fe(e){if(e===undefined||e===null)return 'thrown:'+e;if(typeof e!=='object')return 'thrown:'+e;" +
  "if(e instanceof TypeError)return 'TypeError';if(e instanceof RangeError)return 'RangeError';" +
  "if(e instanceof SyntaxError)return 'SyntaxError';if(e instanceof ReferenceError)return 'ReferenceError';return 'Error';}" +
  "function fd(d){if(d===undefined)return 'none';var s='{';" +
  "if('value' in d)s+='v='+fv(d.value)+',';if('writable' in d)s+='w='+d.writable+',';" +
  "if('get' in d)s+='g='+fv(d.get)+',';if('set' in d)s+='s='+fv(d.set)+',';" +
  "return s+'e='+d.enumerable+',c='+d.configurable+'}';}" +
  "function fk(a){var s='[';for(var i=0;i<a.length;i++)s+=(i?',':'')+ks(a[i]);return s+']';}" +
  "function step(n,f){try{L+=n+'='+f()+' ';}catch(e){L+=n+'!'+fe(e)+' ';}}" +
  "function lg(t){L+=t+';';}";

const kTargets = [
  ['plain', "var T={a:1,b:2};"],
  ['fixedA', "var T={b:2};Object.defineProperty(T,'a',{value:1,writable:false,enumerable:true,configurable:false});"],
  ['frozen', "var T=Object.freeze({a:1,b:2});"],
  ['sealed', "var T=Object.seal({a:1,b:2});"],
  ['closed', "var T=Object.preventExtensions({a:1,b:2});"],
  ['array', "var T=[1,2,3];"],
  // Strict, so node gives it no own "arguments" and "caller" of its own accord.
  ['func', "var T=function f(x,y){'use strict';return 'r'+x+(this===undefined?'u':typeof this);};"],
  ['arrow', "var T=(x)=>'a'+x;"],
  ['accessor', "var T={b:2};Object.defineProperty(T,'a',{get:function(){return 9;},enumerable:true,configurable:false});"],
  ['setterOnly', "var T={b:2};Object.defineProperty(T,'a',{set:function(v){},configurable:false});"],
  ['nullProto', "var T=Object.create(null);T.a=1;T[S]=3;"],
  ['inner', "var T=new Proxy({a:1,b:2},{get:function(t,k,r){lg('in.get:'+ks(k));return Reflect.get(t,k,r);}});"],
  ['symbolKeys', "var T={a:1};T[S]=2;Object.defineProperty(T,'h',{value:0,enumerable:false,configurable:true,writable:true});"],
  ['indexed', "var T={2:'x',0:'y',a:1,'-1':'z'};"],
];

// Each trap: how it logs and its possible answers (forwarding, legal, invariant-breaking, thrown).
const kTraps = {
  get: {
    params: 't,k,r',
    log: "'get:'+ks(k)+(r===P?':P':':o')",
    answers: ["return Reflect.get(t,k,r);", "return 42;", "return undefined;", "return 1;", "throw new RangeError('g');"],
  },
  set: {
    params: 't,k,v,r',
    log: "'set:'+ks(k)+'='+fv(v)+(r===P?':P':':o')",
    answers: ["return Reflect.set(t,k,v,r);", "return true;", "return false;", "return 0;", "return 'yes';", "throw 'boom';"],
  },
  has: {
    params: 't,k',
    log: "'has:'+ks(k)",
    answers: ["return Reflect.has(t,k);", "return true;", "return false;", "return '';"],
  },
  deleteProperty: {
    params: 't,k',
    log: "'del:'+ks(k)",
    answers: ["return Reflect.deleteProperty(t,k);", "return true;", "return false;", "return 1;"],
  },
  getOwnPropertyDescriptor: {
    params: 't,k',
    log: "'gopd:'+ks(k)",
    answers: [
      "return Reflect.getOwnPropertyDescriptor(t,k);",
      "return undefined;",
      "return {value:1,writable:true,enumerable:true,configurable:true};",
      "return {value:1,writable:false,enumerable:true,configurable:false};",
      "return {get:function(){return 1;},configurable:true};",
      "return 5;",
      "return {value:1,configurable:false,writable:true};",
    ],
  },
  defineProperty: {
    params: 't,k,d',
    log: "'def:'+ks(k)+fd(d)",
    answers: ["return Reflect.defineProperty(t,k,d);", "return true;", "return false;", "return null;"],
  },
  getPrototypeOf: {
    params: 't',
    log: "'gpo'",
    answers: ["return Reflect.getPrototypeOf(t);", "return null;", "return Object.prototype;", "return {};", "return 3;"],
  },
  setPrototypeOf: {
    params: 't,p',
    log: "'spo:'+fv(p)",
    answers: ["return Reflect.setPrototypeOf(t,p);", "return true;", "return false;"],
  },
  isExtensible: {
    params: 't',
    log: "'ise'",
    answers: ["return Reflect.isExtensible(t);", "return true;", "return false;", "return 'x';"],
  },
  preventExtensions: {
    params: 't',
    log: "'pe'",
    answers: ["return Reflect.preventExtensions(t);", "return true;", "return false;"],
  },
  ownKeys: {
    params: 't',
    log: "'keys'",
    answers: [
      "return Reflect.ownKeys(t);",
      "return ['a','b'];",
      "return [];",
      "return ['a','a'];",
      "return ['b','a','zz'];",
      "return [1];",
      "return {length:2,0:'a',1:S};",
      "return 'ab';",
      "return ['a','b','length','0','1','2'];",
    ],
  },
  apply: {
    params: 't,th,args',
    log: "'apply:'+fv(th)+':'+args.length",
    answers: ["return Reflect.apply(t,th,args);", "return 7;", "throw new TypeError('a');"],
  },
};
const kTrapNames = Object.keys(kTraps);

// Operations on the proxy: a name and an expression whose value is printed.
const kKeys = ["'a'", "'b'", "'zz'", "S", "0", "'0'", "'length'"];
function operation() {
  const k = pick(kKeys);
  const kn = k.replace(/'/g, '');
  const ops = [
    () => [`get.${kn}`, `fv(Reflect.get(P,${k}))`],
    () => [`getr.${kn}`, `fv(Reflect.get(P,${k},{}))`],
    () => [`dot.${kn}`, `fv(P[${k}])`],
    () => [`set.${kn}`, `Reflect.set(P,${k},5)`],
    () => [`setr.${kn}`, `Reflect.set(P,${k},6,{})`],
    () => [`assign.${kn}`, `(P[${k}]=7,'ok')`],
    () => [`sassign.${kn}`, `(function(){'use strict';P[${k}]=8;return 'ok';})()`],
    () => [`has.${kn}`, `Reflect.has(P,${k})`],
    () => [`in.${kn}`, `(${k} in P)`],
    () => [`del.${kn}`, `Reflect.deleteProperty(P,${k})`],
    () => [`delete.${kn}`, `delete P[${k}]`],
    () => [`gopd.${kn}`, `fd(Reflect.getOwnPropertyDescriptor(P,${k}))`],
    () => [`ogopd.${kn}`, `fd(Object.getOwnPropertyDescriptor(P,${k}))`],
    () => [`def.${kn}`, `Reflect.defineProperty(P,${k},{value:4,writable:true,enumerable:true,configurable:true})`],
    () => [`defnc.${kn}`, `Reflect.defineProperty(P,${k},{value:4,writable:false,configurable:false})`],
    () => [`odef.${kn}`, `fv(Object.defineProperty(P,${k},{value:3,configurable:true}))`],
    () => [`hop.${kn}`, `Object.prototype.hasOwnProperty.call(P,${k})`],
    () => ['gpo', 'fv(Reflect.getPrototypeOf(P))'],
    () => ['ogpo', 'fv(Object.getPrototypeOf(P))'],
    () => ['spo.null', 'Reflect.setPrototypeOf(P,null)'],
    () => ['spo.obj', 'Reflect.setPrototypeOf(P,Object.prototype)'],
    () => ['ospo', 'fv(Object.setPrototypeOf(P,{}))'],
    () => ['ise', 'Reflect.isExtensible(P)'],
    () => ['oise', 'Object.isExtensible(P)'],
    () => ['pe', 'Reflect.preventExtensions(P)'],
    () => ['ope', 'fv(Object.preventExtensions(P))'],
    () => ['frz', 'fv(Object.freeze(P))'],
    () => ['isfrz', 'Object.isFrozen(P)'],
    () => ['isseal', 'Object.isSealed(P)'],
    () => ['keys', 'fk(Reflect.ownKeys(P))'],
    () => ['okeys', 'fk(Object.keys(P))'],
    () => ['names', 'fk(Object.getOwnPropertyNames(P))'],
    () => ['call', 'fv(P(1,2))'],
    () => ['callm', 'fv({m:P}.m(3))'],
    () => ['typeof', 'typeof P'],
    () => ['instof', '(P instanceof Object)'],
    () => ['isproto', 'Object.prototype.isPrototypeOf(P)'],
  ];
  return pick(ops)();
}

function proxyProgram() {
  const [tname, tsrc] = pick(kTargets);
  let handler = '';
  const traps = [];
  for (const name of kTrapNames) if (rand() < 0.35) traps.push(name);
  for (const name of traps) {
    const t = kTraps[name];
    // Forwarding answers come twice as often as each other answer: most handlers are legal.
    const answer = rand() < 0.4 ? t.answers[0] : pick(t.answers);
    handler += `${name}:function(${t.params}){lg(${t.log});${answer}},`;
  }
  let body = `var S=Symbol('s');${tsrc}var P=new Proxy(T,{${handler}});`;
  const n = 3 + Math.floor(rand() * 5);
  for (let i = 0; i < n; i++) {
    const [label, expr] = operation();
    body += `step('${label}',function(){return ${expr};});`;
  }
  return `${body}return '${tname}: '+L;`;
}

// Function forms: a definition whose value is F, asked for typeof, length, name, this on a
// plain and a method call, own keys (but the "arguments" and "caller" that node gives sloppy
// functions of its own accord) and toString.
function functionForms() {
  const params = ['', 'a', 'a,b', 'a,b=1', 'a=1,b', '...r', 'a,...r', '{x},[y]', 'a,{b}={}', 'a,b,c,d'];
  const bodies = ["return this===undefined?'undef':this===G?'global':typeof this;"];
  const forms = [];
  for (const p of params) {
    const b = bodies[0];
    forms.push(`var F=function(${p}){${b}};`);
    forms.push(`var F=function named(${p}){${b}};`);
    forms.push(`function F(${p}){${b}}`);
    forms.push(`var F=function(${p}){'use strict';${b}};`);
    forms.push(`var F=(${p})=>typeof this;`);
    forms.push(`var F=({m(${p}){${b}}}).m;`);
    forms.push(`var F=({'quoted key'(${p}){${b}}})['quoted key'];`);
    forms.push(`var F=({[Symbol('sym')](${p}){${b}}});F=F[Object.getOwnPropertySymbols(F)[0]];`);
    forms.push(`var F=({[Symbol()](${p}){${b}}});F=F[Object.getOwnPropertySymbols(F)[0]];`);
    forms.push(`var F=Object.getOwnPropertyDescriptor({get g(){return 1;}},'g').get;`);
    forms.push(`var F=Object.getOwnPropertyDescriptor({set s(v){}},'s').set;`);
    forms.push(`var F=({*g(${p}){}}).g;`);
    forms.push(`var F=function*(${p}){};`);
    forms.push(`var F=class{constructor(${p}){}};`);
    forms.push(`var F=class C{m(${p}){${b}}};`);
    forms.push(`var F=class{static m(${p}){${b}}}.m;`);
    forms.push(`var F=(class{m(${p}){${b}}}).prototype.m;`);
    forms.push(`var F=function(${p}){${b}}.bind({});`);
    forms.push(`var F=function g(${p}){${b}}.bind(null,1);`);
    forms.push(`var F=function g(${p}){${b}}.bind(null,1,2,3,4,5);`);
    forms.push(`var F=function g(${p}){${b}}.bind().bind();`);
    forms.push(`var o={f:function(${p}){${b}}};var F=o.f;`);
    forms.push(`var F;F=(${p})=>1;`);
    forms.push(`let F=function(${p}){${b}};`);
    forms.push(`var F=new Function(${p.split(',').filter(x => x && !/[{[=.]/.test(x)).map(x => `'${x}'`).concat([`"${b}"`]).join(',')});`);
    forms.push(`var F=class extends Object{};`);
    forms.push(`var F=class D extends (class{}){static x=1;};`);
    forms.push(`var F=class{static name(){return 'n';}};`);
    forms.push(`var F=({async:function(${p}){${b}}}).async;`);
    forms.push(`var F=({F:function(${p}){${b}}}).F;`);
  }
  return forms;
}

const kFormPrelude =
  "var G=this;function fv(v){if(v===null)return 'null';if(typeof v==='symbol')return 'sym';" +
  "if(typeof v==='function')return 'fn:'+v.name;if(typeof v==='object')return 'obj';return typeof v+':'+v;}" +
  "function fe(e){return e instanceof TypeError?'TypeError':e instanceof SyntaxError?'SyntaxError':'Error';}" +
  "function q(f){try{return fv(f());}catch(e){return '!'+fe(e);}}";

function formProgram(form) {
  return `${form}` +
      "var out=typeof F+' len='+q(function(){return F.length;})+' name='+q(function(){return F.name;})" +
      "+' plain='+q(function(){return F(1,2);})+' method='+q(function(){return ({F:F}).F(1,2);})" +
      "+' own='+q(function(){var n=Object.getOwnPropertyNames(F),s='';for(var i=0;i<n.length;i++)" +
      "if(n[i]!=='arguments'&&n[i]!=='caller')s+=n[i]+',';return s;})" +
      "+' src='+q(function(){return Function.prototype.toString.call(F);});return out;";
}

// A program runs as the body of a function called with the global object as this, after the
// shared prelude; a test composes it the same way.
function compose(prelude, body) {
  return `(function(){${prelude}${body}}).call(this)`;
}

function write(programsFile, expectedFile, prelude, programs) {
  const expected = [];
  programs.forEach((p, i) => {
    let answer;
    try {
      answer = vm.runInNewContext(compose(prelude, p), {}, { timeout: 2000 });
    } catch (e) {
      answer = 'uncaught ' + (e && e.name);
    }
    expected.push(`${i + 1}\t${String(answer).replace(/\n/g, '\\n')}`);
  });
  fs.writeFileSync(programsFile, '// prelude\t' + prelude + '\n' + programs.join('\n') + '\n');
  fs.writeFileSync(expectedFile, expected.join('\n') + '\n');
}

const proxyPrograms = [];
for (let i = 0; i < 5000; i++) proxyPrograms.push(proxyProgram());
write('proxy_reflect_programs.js', 'proxy_reflect.expected', kPrelude, proxyPrograms);
write('function_forms_programs.js', 'function_forms.expected', kFormPrelude, functionForms().map(formProgram));
