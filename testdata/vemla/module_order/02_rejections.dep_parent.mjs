import './02_rejections.dep_bad.mjs';
print('parent body never runs');
