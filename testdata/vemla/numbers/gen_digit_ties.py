#!/usr/bin/env python3
"""Writes digit_ties.txt: toFixed, toExponential and toPrecision texts of doubles computed with
Python's decimal module on the exact binary value (ROUND_HALF_UP: the larger n on a tie), for
the digit formatter's test. Run once; the output is committed. Each line:
"<hex double> <method> <digits> <text>"."""
import random
import struct
from decimal import Decimal, ROUND_HALF_UP, getcontext

getcontext().prec = 2000
rng = random.Random(4918)


def exact(x):
    return Decimal(x)  # the exact binary value


def to_fixed(x, f):
    if abs(x) >= 1e21:
        return None
    q = exact(abs(x)).quantize(Decimal(1).scaleb(-f), rounding=ROUND_HALF_UP)
    text = format(q, 'f')
    return ('-' if x < 0 else '') + text


def sig_digits(x, p):
    """p significant digits of |x| rounded half up, and the exponent of the first."""
    d = exact(abs(x))
    e = d.adjusted()
    q = d.scaleb(-e).quantize(Decimal(1).scaleb(-(p - 1)), rounding=ROUND_HALF_UP)
    if q >= 10:
        e += 1
        q = d.scaleb(-e).quantize(Decimal(1).scaleb(-(p - 1)), rounding=ROUND_HALF_UP)
    digits = format(q, 'f').replace('.', '')
    return digits, e


def exp_text(neg, digits, e):
    s = ('-' if neg else '') + digits[0]
    if len(digits) > 1:
        s += '.' + digits[1:]
    return s + 'e' + ('+' if e >= 0 else '-') + str(abs(e))


def to_exponential(x, f):
    if x == 0:
        return '0' + ('.' + '0' * f if f else '') + 'e+0'
    digits, e = sig_digits(x, f + 1)
    return exp_text(x < 0, digits, e)


def to_precision(x, p):
    neg = x < 0
    if x == 0:
        digits, e = '0' * p, 0
    else:
        digits, e = sig_digits(x, p)
    if e < -6 or e >= p:
        return exp_text(neg, digits, e)
    s = '-' if neg else ''
    if e == p - 1:
        return s + digits
    if e >= 0:
        return s + digits[:e + 1] + '.' + digits[e + 1:]
    return s + '0.' + '0' * (-e - 1) + digits


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def doubles():
    # Decimal ties that are exact in binary: k + 0.5, k / 2^n.
    for k in range(0, 40):
        yield k + 0.5
        yield -(k + 0.5)
        yield k / 8 + 0.125
    for v in [1.005, 1.45, 2.5, 0.5, 1.25, 0.00015, 123.456, 99.9, 1e-200, 5e-324, 1.7976931348623157e308,
              9007199254740991.0, 9007199254740993.0 - 1, 2 ** 53 + 2.0, 1e21 - 65536, 0.1, 0.7, 8.345, 1.0000000000000002]:
        yield v
        yield -v
    for _ in range(120):
        kind = rng.random()
        if kind < 0.15:
            yield from_bits(rng.getrandbits(52))  # subnormal
        elif kind < 0.3:
            yield from_bits(rng.getrandbits(63))  # any finite or not
        else:
            yield rng.uniform(-1, 1) * 10 ** rng.randint(-30, 25)


def main():
    out = open(__file__.replace('gen_digit_ties.py', 'digit_ties.txt'), 'w')
    for x in doubles():
        if x != x or x in (float('inf'), float('-inf')):
            continue
        for f in sorted({0, 1, 2, 5, 20, 21, 100, rng.randint(0, 100)}):
            t = to_fixed(x, f)
            if t is not None:
                out.write('%s toFixed %d %s\n' % (x.hex(), f, t))
            out.write('%s toExponential %d %s\n' % (x.hex(), f, to_exponential(x, f)))
        for p in sorted({1, 2, 3, 17, 21, 100, rng.randint(1, 100)}):
            out.write('%s toPrecision %d %s\n' % (x.hex(), p, to_precision(x, p)))


if __name__ == '__main__':
    main()
