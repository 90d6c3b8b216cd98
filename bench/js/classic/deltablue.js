// DeltaBlue: the incremental dataflow constraint solver of Freeman-Benson, Maloney and Borning,
// on a chain of equality constraints and a projection of scale constraints, 40 rounds (ES5).
// Our own program of the classic benchmark's algorithm; each test checks its own answers.

// --- Strengths -----------------------------------------------------------------------------
function Strength(value, name) { this.value = value; this.name = name; }
Strength.stronger = function (a, b) { return a.value < b.value; };
Strength.weaker = function (a, b) { return a.value > b.value; };
Strength.weakest = function (a, b) { return Strength.weaker(a, b) ? a : b; };
Strength.strongest = function (a, b) { return Strength.stronger(a, b) ? a : b; };
Strength.prototype.nextWeaker = function () {
  switch (this.value) {
    case 0: return Strength.WEAKEST;
    case 1: return Strength.WEAK_DEFAULT;
    case 2: return Strength.NORMAL;
    case 3: return Strength.STRONG_DEFAULT;
    case 4: return Strength.PREFERRED;
    case 5: return Strength.REQUIRED;
  }
  throw new Error("no weaker strength");
};
Strength.REQUIRED = new Strength(0, "required");
Strength.STRONG_PREFERRED = new Strength(1, "strongPreferred");
Strength.PREFERRED = new Strength(2, "preferred");
Strength.STRONG_DEFAULT = new Strength(3, "strongDefault");
Strength.NORMAL = new Strength(4, "normal");
Strength.WEAK_DEFAULT = new Strength(5, "weakDefault");
Strength.WEAKEST = new Strength(6, "weakest");

var NONE = 1, FORWARD = 2, BACKWARD = 0;
var planner = null;

// --- Constraints ---------------------------------------------------------------------------
function Constraint(strength) { this.strength = strength; }
Constraint.prototype.addConstraint = function () {
  this.addToGraph();
  planner.incrementalAdd(this);
};
// Finds a method to satisfy this constraint, possibly retracting a weaker one: answers the
// constraint overridden, if any.
Constraint.prototype.satisfy = function (mark) {
  this.chooseMethod(mark);
  if (!this.isSatisfied()) {
    if (this.strength === Strength.REQUIRED) throw new Error("could not satisfy a required constraint");
    return null;
  }
  this.markInputs(mark);
  var out = this.output();
  var overridden = out.determinedBy;
  if (overridden !== null) overridden.markUnsatisfied();
  out.determinedBy = this;
  if (!planner.addPropagate(this, mark)) throw new Error("cycle encountered");
  out.mark = mark;
  return overridden;
};
Constraint.prototype.destroyConstraint = function () {
  if (this.isSatisfied()) planner.incrementalRemove(this);
  else this.removeFromGraph();
};
Constraint.prototype.isInput = function () { return false; };

function UnaryConstraint(v, strength) {
  Constraint.call(this, strength);
  this.myOutput = v;
  this.satisfied = false;
  this.addConstraint();
}
UnaryConstraint.prototype = Object.create(Constraint.prototype);
UnaryConstraint.prototype.addToGraph = function () {
  this.myOutput.addConstraint(this);
  this.satisfied = false;
};
UnaryConstraint.prototype.chooseMethod = function (mark) {
  this.satisfied = this.myOutput.mark !== mark && Strength.stronger(this.strength, this.myOutput.walkStrength);
};
UnaryConstraint.prototype.isSatisfied = function () { return this.satisfied; };
UnaryConstraint.prototype.markInputs = function () {};
UnaryConstraint.prototype.output = function () { return this.myOutput; };
UnaryConstraint.prototype.recalculate = function () {
  this.myOutput.walkStrength = this.strength;
  this.myOutput.stay = !this.isInput();
  if (this.myOutput.stay) this.execute();
};
UnaryConstraint.prototype.markUnsatisfied = function () { this.satisfied = false; };
UnaryConstraint.prototype.inputsKnown = function () { return true; };
UnaryConstraint.prototype.removeFromGraph = function () {
  if (this.myOutput !== null) this.myOutput.removeConstraint(this);
  this.satisfied = false;
};

function StayConstraint(v, strength) { UnaryConstraint.call(this, v, strength); }
StayConstraint.prototype = Object.create(UnaryConstraint.prototype);
StayConstraint.prototype.execute = function () {};

function EditConstraint(v, strength) { UnaryConstraint.call(this, v, strength); }
EditConstraint.prototype = Object.create(UnaryConstraint.prototype);
EditConstraint.prototype.isInput = function () { return true; };
EditConstraint.prototype.execute = function () {};

function BinaryConstraint(a, b, strength) {
  Constraint.call(this, strength);
  this.v1 = a;
  this.v2 = b;
  this.direction = NONE;
  this.addConstraint();
}
BinaryConstraint.prototype = Object.create(Constraint.prototype);
BinaryConstraint.prototype.chooseMethod = function (mark) {
  if (this.v1.mark === mark) {
    this.direction = this.v2.mark !== mark && Strength.stronger(this.strength, this.v2.walkStrength) ? FORWARD : NONE;
  }
  if (this.v2.mark === mark) {
    this.direction = this.v1.mark !== mark && Strength.stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
  }
  if (Strength.weaker(this.v1.walkStrength, this.v2.walkStrength)) {
    this.direction = Strength.stronger(this.strength, this.v1.walkStrength) ? BACKWARD : NONE;
  } else {
    this.direction = Strength.stronger(this.strength, this.v2.walkStrength) ? FORWARD : BACKWARD;
  }
};
BinaryConstraint.prototype.addToGraph = function () {
  this.v1.addConstraint(this);
  this.v2.addConstraint(this);
  this.direction = NONE;
};
BinaryConstraint.prototype.isSatisfied = function () { return this.direction !== NONE; };
BinaryConstraint.prototype.markInputs = function (mark) { this.input().mark = mark; };
BinaryConstraint.prototype.input = function () { return this.direction === FORWARD ? this.v1 : this.v2; };
BinaryConstraint.prototype.output = function () { return this.direction === FORWARD ? this.v2 : this.v1; };
BinaryConstraint.prototype.recalculate = function () {
  var ihn = this.input(), out = this.output();
  out.walkStrength = Strength.weakest(this.strength, ihn.walkStrength);
  out.stay = ihn.stay;
  if (out.stay) this.execute();
};
BinaryConstraint.prototype.markUnsatisfied = function () { this.direction = NONE; };
BinaryConstraint.prototype.inputsKnown = function (mark) {
  var i = this.input();
  return i.mark === mark || i.stay || i.determinedBy === null;
};
BinaryConstraint.prototype.removeFromGraph = function () {
  if (this.v1 !== null) this.v1.removeConstraint(this);
  if (this.v2 !== null) this.v2.removeConstraint(this);
  this.direction = NONE;
};

// v2 = v1 * scale + offset (forward) or v1 = (v2 - offset) / scale (backward).
function ScaleConstraint(src, scale, offset, dest, strength) {
  this.direction = NONE;
  this.scale = scale;
  this.offset = offset;
  BinaryConstraint.call(this, src, dest, strength);
}
ScaleConstraint.prototype = Object.create(BinaryConstraint.prototype);
ScaleConstraint.prototype.addToGraph = function () {
  BinaryConstraint.prototype.addToGraph.call(this);
  this.scale.addConstraint(this);
  this.offset.addConstraint(this);
};
ScaleConstraint.prototype.removeFromGraph = function () {
  BinaryConstraint.prototype.removeFromGraph.call(this);
  if (this.scale !== null) this.scale.removeConstraint(this);
  if (this.offset !== null) this.offset.removeConstraint(this);
};
ScaleConstraint.prototype.markInputs = function (mark) {
  BinaryConstraint.prototype.markInputs.call(this, mark);
  this.scale.mark = this.offset.mark = mark;
};
ScaleConstraint.prototype.execute = function () {
  if (this.direction === FORWARD) this.v2.value = this.v1.value * this.scale.value + this.offset.value;
  else this.v1.value = (this.v2.value - this.offset.value) / this.scale.value;
};
ScaleConstraint.prototype.recalculate = function () {
  var ihn = this.input(), out = this.output();
  out.walkStrength = Strength.weakest(this.strength, ihn.walkStrength);
  out.stay = ihn.stay && this.scale.stay && this.offset.stay;
  if (out.stay) this.execute();
};

function EqualityConstraint(a, b, strength) { BinaryConstraint.call(this, a, b, strength); }
EqualityConstraint.prototype = Object.create(BinaryConstraint.prototype);
EqualityConstraint.prototype.execute = function () { this.output().value = this.input().value; };

// --- Variables -----------------------------------------------------------------------------
function Variable(name, value) {
  this.value = value || 0;
  this.constraints = [];
  this.determinedBy = null;
  this.mark = 0;
  this.walkStrength = Strength.WEAKEST;
  this.stay = true;
  this.name = name;
}
Variable.prototype.addConstraint = function (c) { this.constraints.push(c); };
Variable.prototype.removeConstraint = function (c) {
  var kept = [];
  for (var i = 0; i < this.constraints.length; i++) if (this.constraints[i] !== c) kept.push(this.constraints[i]);
  this.constraints = kept;
  if (this.determinedBy === c) this.determinedBy = null;
};

// --- Planner -------------------------------------------------------------------------------
function Plan() { this.list = []; }
Plan.prototype.addConstraint = function (c) { this.list.push(c); };
Plan.prototype.size = function () { return this.list.length; };
Plan.prototype.execute = function () {
  for (var i = 0; i < this.list.length; i++) this.list[i].execute();
};

function Planner() { this.currentMark = 0; }
Planner.prototype.incrementalAdd = function (c) {
  var mark = this.newMark();
  var overridden = c.satisfy(mark);
  while (overridden !== null) overridden = overridden.satisfy(mark);
};
Planner.prototype.incrementalRemove = function (c) {
  var out = c.output();
  c.markUnsatisfied();
  c.removeFromGraph();
  var unsatisfied = this.removePropagateFrom(out);
  var strength = Strength.REQUIRED;
  do {
    for (var i = 0; i < unsatisfied.length; i++) {
      var u = unsatisfied[i];
      if (u.strength === strength) this.incrementalAdd(u);
    }
    strength = strength.nextWeaker();
  } while (strength !== Strength.WEAKEST);
};
Planner.prototype.newMark = function () { return ++this.currentMark; };
Planner.prototype.makePlan = function (sources) {
  var mark = this.newMark();
  var plan = new Plan();
  var todo = sources;
  while (todo.length > 0) {
    var c = todo.pop();
    if (c.output().mark !== mark && c.inputsKnown(mark)) {
      plan.addConstraint(c);
      c.output().mark = mark;
      this.addConstraintsConsumingTo(c.output(), todo);
    }
  }
  return plan;
};
Planner.prototype.extractPlanFromConstraints = function (constraints) {
  var sources = [];
  for (var i = 0; i < constraints.length; i++) {
    var c = constraints[i];
    if (c.isInput() && c.isSatisfied()) sources.push(c);
  }
  return this.makePlan(sources);
};
Planner.prototype.addPropagate = function (c, mark) {
  var todo = [c];
  while (todo.length > 0) {
    var d = todo.pop();
    if (d.output().mark === mark) {
      this.incrementalRemove(c);
      return false;
    }
    d.recalculate();
    this.addConstraintsConsumingTo(d.output(), todo);
  }
  return true;
};
Planner.prototype.removePropagateFrom = function (out) {
  out.determinedBy = null;
  out.walkStrength = Strength.WEAKEST;
  out.stay = true;
  var unsatisfied = [];
  var todo = [out];
  while (todo.length > 0) {
    var v = todo.pop();
    for (var i = 0; i < v.constraints.length; i++) {
      var c = v.constraints[i];
      if (!c.isSatisfied()) unsatisfied.push(c);
    }
    var determining = v.determinedBy;
    for (var j = 0; j < v.constraints.length; j++) {
      var next = v.constraints[j];
      if (next !== determining && next.isSatisfied()) {
        next.recalculate();
        todo.push(next.output());
      }
    }
  }
  return unsatisfied;
};
Planner.prototype.addConstraintsConsumingTo = function (v, coll) {
  var determining = v.determinedBy;
  for (var i = 0; i < v.constraints.length; i++) {
    var c = v.constraints[i];
    if (c !== determining && c.isSatisfied()) coll.push(c);
  }
};

// --- The tests -----------------------------------------------------------------------------
// A chain of n equality constraints from the first variable to the last: editing the first
// moves the last.
function chainTest(n) {
  planner = new Planner();
  var prev = null, first = null, last = null;
  for (var i = 0; i <= n; i++) {
    var v = new Variable("v" + i);
    if (prev !== null) new EqualityConstraint(prev, v, Strength.REQUIRED);
    if (i === 0) first = v;
    if (i === n) last = v;
    prev = v;
  }
  new StayConstraint(last, Strength.STRONG_DEFAULT);
  var edit = new EditConstraint(first, Strength.PREFERRED);
  var plan = planner.extractPlanFromConstraints([edit]);
  for (var j = 0; j < 100; j++) {
    first.value = j;
    plan.execute();
    if (last.value !== j) throw new Error("chain test failed");
  }
}

// n destinations each the scale of a source, under changes of the scale and the offset.
function projectionTest(n) {
  planner = new Planner();
  var scale = new Variable("scale", 10), offset = new Variable("offset", 1000);
  var src = null, dst = null, dests = [];
  for (var i = 0; i < n; i++) {
    src = new Variable("src" + i, i);
    dst = new Variable("dst" + i, i);
    dests.push(dst);
    new StayConstraint(src, Strength.NORMAL);
    new ScaleConstraint(src, scale, offset, dst, Strength.REQUIRED);
  }
  change(src, 17);
  if (dst.value !== 1170) throw new Error("projection 1 failed");
  change(dst, 1050);
  if (src.value !== 5) throw new Error("projection 2 failed");
  change(scale, 5);
  for (var j = 0; j < n - 1; j++) if (dests[j].value !== j * 5 + 1000) throw new Error("projection 3 failed");
  change(offset, 2000);
  for (var k = 0; k < n - 1; k++) if (dests[k].value !== k * 5 + 2000) throw new Error("projection 4 failed");
}

function change(v, value) {
  var edit = new EditConstraint(v, Strength.PREFERRED);
  var plan = planner.extractPlanFromConstraints([edit]);
  for (var i = 0; i < 10; i++) {
    v.value = value;
    plan.execute();
  }
  edit.destroyConstraint();
}

for (var round = 0; round < 40; round++) {
  chainTest(100);
  projectionTest(100);
}
