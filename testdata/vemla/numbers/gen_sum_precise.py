#!/usr/bin/env python3
"""Writes sum_precise.txt: lists of doubles with their exactly rounded sum, computed with
fractions.Fraction (the oracle), for the exact accumulator's test. Run once; the output is
committed. Each line: the hex forms of the values, then "=", then the hex form of the sum."""
import math
import random
import struct
from fractions import Fraction

rng = random.Random(49)


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def exact_round(q):
    """The double nearest to the rational q, ties to even (inf beyond the range)."""
    if q == 0:
        return 0.0
    sign = -1.0 if q < 0 else 1.0
    q = abs(q)
    # Scale to a 53-bit integer significand, subnormals sharing the exponent -1074.
    e = q.numerator.bit_length() - q.denominator.bit_length()
    while Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    lsb = max(e - 52, -1074)
    scaled = q / Fraction(2) ** lsb
    n = scaled.numerator // scaled.denominator
    rem = scaled - n
    if rem > Fraction(1, 2) or (rem == Fraction(1, 2) and n % 2 == 1):
        n += 1
    if n * Fraction(2) ** lsb >= Fraction(2) ** 1024:
        return sign * math.inf
    return sign * math.ldexp(n, lsb)


def random_double():
    kind = rng.random()
    if kind < 0.1:
        return from_bits(rng.getrandbits(52))  # subnormal
    if kind < 0.2:
        return rng.choice([1.0, -1.0]) * from_bits((rng.randint(2000, 2046) << 52) | rng.getrandbits(52))
    e = rng.randint(-80, 80)
    return rng.choice([1.0, -1.0]) * math.ldexp(rng.getrandbits(53) | (1 << 52), e - 52)


def cases():
    yield [0.1, 0.2]
    yield [1e308, 1e308, -1e308]
    yield [1e308, 1e308]
    yield [math.ldexp(1, 1023), math.ldexp(1, 1023)]  # exactly 2^1024: Infinity
    yield [1.7976931348623157e308, math.ldexp(1, 970)]  # the halfway point up to Infinity
    yield [1.7976931348623157e308, math.ldexp(1, 969)]  # below halfway: stays finite
    yield [1.0, math.ldexp(1, -53)]  # tie, even stays
    yield [1.0 + math.ldexp(1, -52), math.ldexp(1, -53)]  # tie, odd rounds up
    yield [1.0, math.ldexp(1, -53), math.ldexp(1, -1074)]  # tie broken by a tiny sticky bit
    yield [5e-324, 5e-324, -5e-324]
    yield [math.ldexp(1, -1022), -5e-324]  # normal minus a subnormal unit
    yield [1e300, -1e300, 1e-300]
    for _ in range(300):
        n = rng.randint(1, 12)
        xs = [random_double() for _ in range(n)]
        if rng.random() < 0.3:  # cancellation: add the negatives back, then a small residue
            xs += [-x for x in xs] + [random_double() * 1e-30]
            rng.shuffle(xs)
        yield xs


def main():
    with open(__file__.replace('gen_sum_precise.py', 'sum_precise.txt'), 'w') as out:
        for xs in cases():
            total = sum((Fraction(x) for x in xs), Fraction(0))
            out.write(' '.join(x.hex() for x in xs) + ' = ' + exact_round(total).hex() + '\n')


if __name__ == '__main__':
    main()
