// An object graph with method calls (ES5): a small warehouse simulation. Constructors with
// prototype chains (Item < Perishable, Location < Shelf / Truck), polymorphic methods called
// through the chain, a road network of Location objects linked by Edge objects, shortest routes
// by Dijkstra over a binary heap of Route objects, and orders moved between locations each tick.
// The final stock ledger and the route costs are checked at the end.
function inherit(child, parent) {
  function F() {}
  F.prototype = parent.prototype;
  child.prototype = new F();
  child.prototype.constructor = child;
}

function Item(id, weight, price) { this.id = id; this.weight = weight; this.price = price; }
Item.prototype.value = function (tick) { return this.price; };
Item.prototype.describe = function () { return 'item' + this.id; };
function Perishable(id, weight, price, life) { Item.call(this, id, weight, price); this.life = life; }
inherit(Perishable, Item);
Perishable.prototype.value = function (tick) {
  var left = this.life - tick;
  return left <= 0 ? 0 : Math.floor(this.price * left / this.life);
};
Perishable.prototype.describe = function () { return 'fresh' + this.id; };

function Location(id, name) { this.id = id; this.name = name; this.edges = []; this.stock = []; }
Location.prototype.capacity = function () { return 1000; };
Location.prototype.accepts = function (item) { return this.load() + item.weight <= this.capacity(); };
Location.prototype.load = function () {
  var w = 0;
  for (var i = 0; i < this.stock.length; i++) w += this.stock[i].weight;
  return w;
};
Location.prototype.worth = function (tick) {
  var v = 0;
  for (var i = 0; i < this.stock.length; i++) v += this.stock[i].value(tick);
  return v;
};
function Shelf(id, name, size) { Location.call(this, id, name); this.size = size; }
inherit(Shelf, Location);
Shelf.prototype.capacity = function () { return this.size * 10; };
function Truck(id, name) { Location.call(this, id, name); this.trips = 0; }
inherit(Truck, Location);
Truck.prototype.capacity = function () { return 60; };

function Edge(from, to, cost) { this.from = from; this.to = to; this.cost = cost; }

function Route(at, cost) { this.at = at; this.cost = cost; }
function RouteHeap() { this.items = []; }
RouteHeap.prototype.push = function (r) {
  var a = this.items; a.push(r);
  var i = a.length - 1;
  while (i > 0) {
    var up = (i - 1) >> 1;
    if (a[up].cost <= a[i].cost) break;
    var t = a[up]; a[up] = a[i]; a[i] = t; i = up;
  }
};
RouteHeap.prototype.pop = function () {
  var a = this.items, top = a[0], last = a.pop();
  if (a.length > 0) {
    a[0] = last;
    var i = 0;
    for (;;) {
      var l = 2 * i + 1, r = l + 1, m = i;
      if (l < a.length && a[l].cost < a[m].cost) m = l;
      if (r < a.length && a[r].cost < a[m].cost) m = r;
      if (m === i) break;
      var t = a[m]; a[m] = a[i]; a[i] = t; i = m;
    }
  }
  return top;
};
RouteHeap.prototype.empty = function () { return this.items.length === 0; };

function World(size) {
  this.places = [];
  this.seed = 7;
  for (var i = 0; i < size; i++) {
    var kind = i % 5;
    this.places.push(kind === 0 ? new Truck(i, 'truck' + i) : kind < 3 ? new Shelf(i, 'shelf' + i, 5 + kind) : new Location(i, 'dock' + i));
  }
  for (var j = 0; j < size; j++) {
    this.connect(j, (j + 1) % size, 1 + this.random(9));
    this.connect(j, (j * 7 + 3) % size, 2 + this.random(20));
  }
  this.nextItem = 0;
}
World.prototype.random = function (n) {
  this.seed = (this.seed * 1103515245 + 12345) % 2147483648;
  return this.seed % n;
};
World.prototype.connect = function (a, b, cost) {
  var from = this.places[a], to = this.places[b];
  from.edges.push(new Edge(from, to, cost));
  to.edges.push(new Edge(to, from, cost));
};
World.prototype.distances = function (start) {
  var best = [];
  for (var i = 0; i < this.places.length; i++) best.push(-1);
  var heap = new RouteHeap();
  heap.push(new Route(start, 0));
  while (!heap.empty()) {
    var r = heap.pop();
    if (best[r.at.id] >= 0) continue;
    best[r.at.id] = r.cost;
    for (var e = 0; e < r.at.edges.length; e++) {
      var edge = r.at.edges[e];
      if (best[edge.to.id] < 0) heap.push(new Route(edge.to, r.cost + edge.cost));
    }
  }
  return best;
};
World.prototype.makeItem = function () {
  var id = this.nextItem++;
  return id % 3 === 0 ? new Perishable(id, 1 + this.random(8), 10 + this.random(90), 20 + this.random(40))
                      : new Item(id, 1 + this.random(12), 5 + this.random(200));
};
World.prototype.tick = function (t) {
  for (var k = 0; k < 6; k++) {
    var place = this.places[this.random(this.places.length)];
    var item = this.makeItem();
    if (place.accepts(item)) place.stock.push(item);
  }
  for (var m = 0; m < 4; m++) {
    var from = this.places[this.random(this.places.length)];
    if (from.stock.length === 0) continue;
    var edge = from.edges[this.random(from.edges.length)];
    var moved = from.stock[from.stock.length - 1];
    if (edge.to.accepts(moved)) {
      from.stock.pop();
      edge.to.stock.push(moved);
      if (edge.to instanceof Truck) edge.to.trips++;
    }
  }
  for (var p = 0; p < this.places.length; p++) {
    var stock = this.places[p].stock, kept = [];
    for (var s = 0; s < stock.length; s++) if (stock[s].value(t) > 0) kept.push(stock[s]);
    this.places[p].stock = kept;
  }
};

var world = new World(120);
var routeSum = 0;
for (var t = 0; t < 1200; t++) {
  world.tick(t);
  if (t % 3 === 0) {
    var d = world.distances(world.places[t % world.places.length]);
    for (var q = 0; q < d.length; q++) routeSum += d[q];
  }
}
var worth = 0, load = 0, trips = 0, names = 0;
for (var i = 0; i < world.places.length; i++) {
  var pl = world.places[i];
  worth += pl.worth(1200);
  load += pl.load();
  if (pl instanceof Truck) trips += pl.trips;
  for (var s = 0; s < pl.stock.length; s++) names += pl.stock[s].describe().length;
}
var answer = [routeSum, worth, load, trips, names].join(' ');
if (answer !== '1000600 207466 10444 62 16211') throw new Error('object_graph: ' + answer);
