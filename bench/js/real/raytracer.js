// A ray tracer over arrays of doubles: spheres and a checkered floor, two point lights with
// shadows, mirror reflections to depth 4, 4 rays per pixel on a 96 x 72 image (ES5). Vectors are
// three-element arrays made fresh by every operation, as straightforward scene code writes them.
// Only +, -, *, / and Math.sqrt are used, so every engine computes the same bits; the colour sum
// is checked at the end.
function vec(x, y, z) { return [x, y, z]; }
function add(a, b) { return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]; }
function sub(a, b) { return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]; }
function scale(a, s) { return [a[0] * s, a[1] * s, a[2] * s]; }
function mul(a, b) { return [a[0] * b[0], a[1] * b[1], a[2] * b[2]]; }
function dot(a, b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
function norm(a) { return scale(a, 1 / Math.sqrt(dot(a, a))); }

function Sphere(centre, radius, colour, mirror) {
  this.centre = centre; this.radius = radius; this.colour = colour; this.mirror = mirror;
}
Sphere.prototype.intersect = function (origin, dir) {
  var oc = sub(origin, this.centre);
  var b = dot(oc, dir);
  var c = dot(oc, oc) - this.radius * this.radius;
  var disc = b * b - c;
  if (disc < 0) return -1;
  var s = Math.sqrt(disc);
  var t = -b - s;
  if (t > 1e-6) return t;
  t = -b + s;
  return t > 1e-6 ? t : -1;
};
Sphere.prototype.normal = function (p) { return norm(sub(p, this.centre)); };
Sphere.prototype.colourAt = function () { return this.colour; };

function Floor(height) { this.height = height; this.mirror = 0.2; }
Floor.prototype.intersect = function (origin, dir) {
  if (dir[1] > -1e-9) return -1;
  var t = (this.height - origin[1]) / dir[1];
  return t > 1e-6 ? t : -1;
};
Floor.prototype.normal = function () { return [0, 1, 0]; };
Floor.prototype.colourAt = function (p) {
  var cx = Math.floor(p[0]), cz = Math.floor(p[2]);
  return ((cx + cz) & 1) ? [0.9, 0.9, 0.9] : [0.15, 0.15, 0.2];
};

var scene = [
  new Floor(-1),
  new Sphere(vec(0, 0, 5), 1, vec(0.9, 0.2, 0.2), 0.3),
  new Sphere(vec(-2.1, -0.2, 6), 0.8, vec(0.2, 0.9, 0.3), 0.1),
  new Sphere(vec(2.0, 0.3, 6.5), 1.2, vec(0.3, 0.4, 0.9), 0.6),
  new Sphere(vec(0.6, -0.7, 3.4), 0.3, vec(0.9, 0.9, 0.2), 0)
];
var lights = [
  { at: vec(-5, 6, 0), colour: vec(0.8, 0.8, 0.8) },
  { at: vec(4, 3, 1), colour: vec(0.4, 0.35, 0.3) }
];

function nearest(origin, dir) {
  var best = -1, hit = null;
  for (var i = 0; i < scene.length; i++) {
    var t = scene[i].intersect(origin, dir);
    if (t > 0 && (best < 0 || t < best)) { best = t; hit = scene[i]; }
  }
  return hit ? { t: best, object: hit } : null;
}

function trace(origin, dir, depth) {
  var h = nearest(origin, dir);
  if (!h) return scale(vec(0.5, 0.7, 1.0), 0.4 + 0.6 * (dir[1] + 1) * 0.5);
  var p = add(origin, scale(dir, h.t));
  var n = h.object.normal(p);
  var base = h.object.colourAt(p);
  var lit = scale(base, 0.1);
  for (var i = 0; i < lights.length; i++) {
    var toLight = sub(lights[i].at, p);
    var distance = Math.sqrt(dot(toLight, toLight));
    var l = scale(toLight, 1 / distance);
    var shade = dot(n, l);
    if (shade <= 0) continue;
    var blocker = nearest(add(p, scale(n, 1e-4)), l);
    if (blocker && blocker.t < distance) continue;
    lit = add(lit, scale(mul(base, lights[i].colour), shade));
    var half = norm(sub(l, dir));
    var spec = dot(n, half);
    if (spec > 0) {
      spec = spec * spec; spec = spec * spec; spec = spec * spec; spec = spec * spec;
      lit = add(lit, scale(lights[i].colour, spec * 0.5));
    }
  }
  var m = h.object.mirror;
  if (m > 0 && depth < 4) {
    var r = sub(dir, scale(n, 2 * dot(dir, n)));
    var reflected = trace(add(p, scale(n, 1e-4)), r, depth + 1);
    lit = add(scale(lit, 1 - m), scale(reflected, m));
  }
  return lit;
}

function render(width, height) {
  var eye = vec(0, 0.3, -1);
  var pixels = [];
  var offsets = [[0.25, 0.25], [0.75, 0.25], [0.25, 0.75], [0.75, 0.75]];
  for (var y = 0; y < height; y++) {
    for (var x = 0; x < width; x++) {
      var sum = vec(0, 0, 0);
      for (var s = 0; s < offsets.length; s++) {
        var u = (x + offsets[s][0]) / width * 2 - 1;
        var v = 1 - (y + offsets[s][1]) / height * 2;
        var dir = norm(vec(u * width / height, v, 1.5));
        sum = add(sum, trace(eye, dir, 0));
      }
      pixels.push(scale(sum, 0.25));
    }
  }
  return pixels;
}

var image = render(96, 72);
var total = 0;
for (var i = 0; i < image.length; i++) {
  for (var c = 0; c < 3; c++) {
    var level = Math.floor(Math.min(1, image[i][c]) * 255);
    total += level;
  }
}
if (total !== 2707115) throw new Error('raytracer: colour sum ' + total);
