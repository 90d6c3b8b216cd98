// A stable-fluids solver on a 64 x 64 grid held in flat arrays of doubles (ES5): diffusion by
// Gauss-Seidel relaxation, semi-Lagrangian advection with bilinear interpolation and a pressure
// projection, 8 steps with a dye source and a swirl of velocity. Only +, -, *, / are used, so
// every engine computes the same bits; the rounded dye and speed sums are checked at the end.
var N = 64;
var SIZE = (N + 2) * (N + 2);
function IX(i, j) { return i + (N + 2) * j; }
function field() { var f = new Array(SIZE); for (var i = 0; i < SIZE; i++) f[i] = 0; return f; }

function addSource(x, s, dt) { for (var i = 0; i < SIZE; i++) x[i] += dt * s[i]; }

function setBounds(b, x) {
  for (var i = 1; i <= N; i++) {
    x[IX(0, i)] = b === 1 ? -x[IX(1, i)] : x[IX(1, i)];
    x[IX(N + 1, i)] = b === 1 ? -x[IX(N, i)] : x[IX(N, i)];
    x[IX(i, 0)] = b === 2 ? -x[IX(i, 1)] : x[IX(i, 1)];
    x[IX(i, N + 1)] = b === 2 ? -x[IX(i, N)] : x[IX(i, N)];
  }
  x[IX(0, 0)] = 0.5 * (x[IX(1, 0)] + x[IX(0, 1)]);
  x[IX(0, N + 1)] = 0.5 * (x[IX(1, N + 1)] + x[IX(0, N)]);
  x[IX(N + 1, 0)] = 0.5 * (x[IX(N, 0)] + x[IX(N + 1, 1)]);
  x[IX(N + 1, N + 1)] = 0.5 * (x[IX(N, N + 1)] + x[IX(N + 1, N)]);
}

function linearSolve(b, x, x0, a, c) {
  var row = N + 2;
  for (var k = 0; k < 20; k++) {
    for (var j = 1; j <= N; j++) {
      var at = row * j + 1;
      for (var i = 1; i <= N; i++, at++) {
        x[at] = (x0[at] + a * (x[at - 1] + x[at + 1] + x[at - row] + x[at + row])) / c;
      }
    }
    setBounds(b, x);
  }
}

function diffuse(b, x, x0, diff, dt) {
  var a = dt * diff * N * N;
  linearSolve(b, x, x0, a, 1 + 4 * a);
}

function advect(b, d, d0, u, v, dt) {
  var dt0 = dt * N;
  for (var j = 1; j <= N; j++) {
    for (var i = 1; i <= N; i++) {
      var at = IX(i, j);
      var x = i - dt0 * u[at], y = j - dt0 * v[at];
      if (x < 0.5) x = 0.5;
      if (x > N + 0.5) x = N + 0.5;
      if (y < 0.5) y = 0.5;
      if (y > N + 0.5) y = N + 0.5;
      var i0 = Math.floor(x), j0 = Math.floor(y);
      var s1 = x - i0, s0 = 1 - s1, t1 = y - j0, t0 = 1 - t1;
      d[at] = s0 * (t0 * d0[IX(i0, j0)] + t1 * d0[IX(i0, j0 + 1)]) +
              s1 * (t0 * d0[IX(i0 + 1, j0)] + t1 * d0[IX(i0 + 1, j0 + 1)]);
    }
  }
  setBounds(b, d);
}

function project(u, v, p, div) {
  var h = 1 / N;
  for (var j = 1; j <= N; j++) {
    for (var i = 1; i <= N; i++) {
      div[IX(i, j)] = -0.5 * h * (u[IX(i + 1, j)] - u[IX(i - 1, j)] + v[IX(i, j + 1)] - v[IX(i, j - 1)]);
      p[IX(i, j)] = 0;
    }
  }
  setBounds(0, div); setBounds(0, p);
  linearSolve(0, p, div, 1, 4);
  for (var j2 = 1; j2 <= N; j2++) {
    for (var i2 = 1; i2 <= N; i2++) {
      u[IX(i2, j2)] -= 0.5 * (p[IX(i2 + 1, j2)] - p[IX(i2 - 1, j2)]) / h;
      v[IX(i2, j2)] -= 0.5 * (p[IX(i2, j2 + 1)] - p[IX(i2, j2 - 1)]) / h;
    }
  }
  setBounds(1, u); setBounds(2, v);
}

function Fluid() {
  this.u = field(); this.v = field(); this.u0 = field(); this.v0 = field();
  this.d = field(); this.d0 = field();
}
Fluid.prototype.step = function (dt, visc, diff) {
  var t;
  addSource(this.u, this.u0, dt); addSource(this.v, this.v0, dt);
  t = this.u0; this.u0 = this.u; this.u = t; diffuse(1, this.u, this.u0, visc, dt);
  t = this.v0; this.v0 = this.v; this.v = t; diffuse(2, this.v, this.v0, visc, dt);
  project(this.u, this.v, this.u0, this.v0);
  t = this.u0; this.u0 = this.u; this.u = t;
  t = this.v0; this.v0 = this.v; this.v = t;
  advect(1, this.u, this.u0, this.u0, this.v0, dt); advect(2, this.v, this.v0, this.u0, this.v0, dt);
  project(this.u, this.v, this.u0, this.v0);
  addSource(this.d, this.d0, dt);
  t = this.d0; this.d0 = this.d; this.d = t; diffuse(0, this.d, this.d0, diff, dt);
  t = this.d0; this.d0 = this.d; this.d = t; advect(0, this.d, this.d0, this.u, this.v, dt);
};

var fluid = new Fluid();
for (var step = 0; step < 8; step++) {
  for (var k = 0; k < SIZE; k++) { fluid.u0[k] = 0; fluid.v0[k] = 0; fluid.d0[k] = 0; }
  for (var j = 28; j < 36; j++) {
    for (var i = 28; i < 36; i++) {
      fluid.d0[IX(i, j)] = 100;
      fluid.u0[IX(i, j)] = (j - 32) * 0.8 + step * 0.05;
      fluid.v0[IX(i, j)] = (32 - i) * 0.8;
    }
  }
  fluid.step(0.1, 0.0001, 0.0002);
}
var dye = 0, speed = 0;
for (var q = 0; q < SIZE; q++) { dye += fluid.d[q]; speed += fluid.u[q] * fluid.u[q] + fluid.v[q] * fluid.v[q]; }
var answer = Math.round(dye * 1000) + ' ' + Math.round(speed * 1000);
if (answer !== '4932223 9510') throw new Error('fluid: sums ' + answer);
